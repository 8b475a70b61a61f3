#pragma once

// What a command leaves behind: a fresh snapshot (almost every command) or the file as it was
// (a capture; a command whose parameter named nothing it could do).
enum class RegressionCommandOutcome { Publish,
                                      LeaveSnapshot };
