import QtQuick
import Kalvor

// A switch whose setter may refuse the change (Live needs one source on, snooze one preset). The
// row draws as a plain switch row; when the split model reports a refusal, the fixed message
// shows in orange under the subtitle and the switch stays where the setting is.
SettingToggleRow {}
