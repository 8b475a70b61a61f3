/*
 * Defines the one shared flag, false until a scroll sets it.
 */
#include "ClipboardScrollInteractionGate.h"

bool ClipboardScrollInteractionGate::isUserScrolling = false;
