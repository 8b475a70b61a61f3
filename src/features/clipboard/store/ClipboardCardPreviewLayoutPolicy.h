#pragma once

// Where the text of a text, code or link card sits: clear of the pin and delete buttons above and
// of the footer below.
struct ClipboardCardPreviewLayoutPolicy {
    static constexpr double textTopInset = 46;
    static constexpr double textBottomInset = 100;
    static constexpr double textHorizontalInset = 12;
};
