#pragma once

#include <QObject>

// The one process-wide "open this section" announcement: every settings surface on screen
// follows it. Carries the section's title; surfaces ignore titles that name no section.
class SettingsSectionNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void post(const QString& sectionTitle) { emit openSectionRequested(sectionTitle); }
signals:
    void openSectionRequested(const QString& sectionTitle);
};
