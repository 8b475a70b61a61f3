#pragma once

#include "ClipboardCodeLanguage.h"
#include "ClipboardItem.h"

#include <optional>

// Whether a clip is shown as plain text or as code, and in which language.
struct ClipboardClassification {
    ClipboardItem::PreviewStyle previewStyle = ClipboardItem::PreviewStyle::PlainText;
    std::optional<ClipboardCodeLanguage> detectedLanguage;

    bool operator==(const ClipboardClassification&) const = default;

    bool isCode() const { return previewStyle == ClipboardItem::PreviewStyle::Code; }
    static ClipboardClassification plain() { return {}; }
    static ClipboardClassification code(std::optional<ClipboardCodeLanguage> language)
    {
        return {ClipboardItem::PreviewStyle::Code, language};
    }
};
