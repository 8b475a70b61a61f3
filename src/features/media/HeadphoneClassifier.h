#pragma once

#include "AudioOutputState.h"
#include "HeadphonesState.h"

// Tells headphones from speakers by the device's name, or by what the sound server reports.
struct HeadphoneClassifier {
    static bool isLikelyHeadphones(const QString& name);
    static HeadphonesState state(const AudioOutputState& output);
};
