#pragma once

// How a task detail was reached; sets how strongly its focus ring shows.
enum class TaskDetailLandingSource { LiveHandoff,
                                     Keyboard,
                                     ListSelection };
