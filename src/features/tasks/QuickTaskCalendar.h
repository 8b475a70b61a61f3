#pragma once

#include "core/UserCalendar.h"

// The tasks' name for the user's calendar (zone, locale, first weekday), shared with the Live
// calendar texts.
using QuickTaskCalendar = UserCalendar;
