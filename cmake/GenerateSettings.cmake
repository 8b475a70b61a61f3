# Generates SettingsStoreBase.h/.cpp from src/core/SettingsTable.csv.
#   cmake -DTABLE=<csv> -DOUT_DIR=<dir> -P GenerateSettings.cmake
# Every setting gets a Q_PROPERTY with its own NOTIFY signal, a getter, a setter that follows the
# assignment rule (compare, store, write through when persisted, notify only on change) and, when
# persisted, a start-up read in its step.

cmake_policy(VERSION 3.25)
file(READ "${TABLE}" table_text)
string(REPLACE ";" "" table_text "${table_text}")
string(REPLACE "\n" ";" lines "${table_text}")

set(props "")
set(getters "")
set(setters_decl "")
set(signals "")
set(members "")
set(setters_impl "")
set(descriptors "")
set(load_cases "")
set(count 0)
set(persisted 0)
foreach(step RANGE 0 11)
  set(load_${step} "")
endforeach()

function(cxx_type type out)
  if(type STREQUAL "bool")
    set(${out} "bool" PARENT_SCOPE)
  elseif(type STREQUAL "double")
    set(${out} "double" PARENT_SCOPE)
  elseif(type STREQUAL "string" OR type STREQUAL "optionalString")
    set(${out} "QString" PARENT_SCOPE)
  elseif(type STREQUAL "stringList")
    set(${out} "QStringList" PARENT_SCOPE)
  elseif(type STREQUAL "panelTab")
    set(${out} "PanelTab" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "unknown setting type ${type}")
  endif()
endfunction()

foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "," ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 type)
  list(GET fields 2 default)
  list(GET fields 3 mode)
  list(GET fields 4 step)
  list(GET fields 5 also)
  list(GET fields 6 setterStyle)
  math(EXPR count "${count} + 1")
  cxx_type(${type} ctype)
  string(SUBSTRING "${name}" 0 1 first)
  string(TOUPPER "${first}" first)
  string(SUBSTRING "${name}" 1 -1 rest)
  set(Name "${first}${rest}")
  # Settings with a guarded switch keep the plain assignment under assignX; setX is the guard.
  set(setter "set${Name}")
  if(setterStyle STREQUAL "assign")
    set(setter "assign${Name}")
  endif()

  if(type STREQUAL "bool" OR type STREQUAL "double")
    set(init "${default}")
    set(param "${ctype} value")
  elseif(type STREQUAL "string")
    set(init "QStringLiteral(\"${default}\")")
    set(param "const QString& value")
  elseif(type STREQUAL "optionalString")
    set(init "QString()")
    set(param "const QString& value")
  elseif(type STREQUAL "stringList")
    set(init "QStringList()")
    set(param "const QStringList& value")
  elseif(type STREQUAL "panelTab")
    set(init "PanelTab::${default}")
    set(param "PanelTab value")
  endif()

  string(APPEND props "    Q_PROPERTY(${ctype} ${name} READ ${name} WRITE ${setter} NOTIFY ${name}Changed)\n")
  string(APPEND getters "    ${ctype} ${name}() const { return m_${name}; }\n")
  string(APPEND setters_decl "    void ${setter}(${param});\n")
  string(APPEND signals "    void ${name}Changed();\n")
  string(APPEND members "    ${ctype} m_${name} = ${init};\n")

  set(isPersisted "false")
  set(write "")
  if(NOT mode STREQUAL "memory")
    set(isPersisted "true")
    math(EXPR persisted "${persisted} + 1")
    set(write "    m_userDefaults.setValue(QStringLiteral(\"kalvor.${name}\"), SettingsValueRules::stored(m_${name}));\n")
  endif()
  set(after "")
  if(NOT also STREQUAL "")
    string(SUBSTRING "${also}" 0 1 af)
    string(TOUPPER "${af}" af)
    string(SUBSTRING "${also}" 1 -1 ar)
    set(after "    if (value)\n        set${af}${ar}(true);\n")
  endif()
  string(APPEND setters_impl
"void SettingsStoreBase::${setter}(${param})
{
    const bool changed = !SettingsValueRules::same(m_${name}, value);
    m_${name} = value;
${write}    if (changed)
        emit ${name}Changed();
${after}}

")
  string(APPEND descriptors "        {QStringLiteral(\"${name}\"), QStringLiteral(\"${type}\"), SettingStartupMode::${mode}, ${step}, ${isPersisted}},\n")

  set(key "QStringLiteral(\"kalvor.${name}\")")
  if(mode STREQUAL "present" AND type STREQUAL "bool")
    string(APPEND load_${step} "        if (const auto v = m_userDefaults.boolValue(${key}))\n            ${setter}(*v);\n")
  elseif(mode STREQUAL "present" AND type STREQUAL "double")
    string(APPEND load_${step} "        if (const auto v = m_userDefaults.doubleValue(${key}))\n            ${setter}(*v);\n")
  elseif(mode STREQUAL "always")
    string(APPEND load_${step} "        ${setter}(m_userDefaults.boolValue(${key}).value_or(false));\n")
  elseif(mode STREQUAL "text")
    string(APPEND load_${step} "        if (const auto v = m_userDefaults.stringValue(${key}))\n            ${setter}(*v);\n")
  elseif(mode STREQUAL "tab")
    string(APPEND load_${step} "        if (const auto v = m_userDefaults.stringValue(${key}))\n            if (const auto tab = PanelTabs::fromRawValue(*v))\n                ${setter}(*tab);\n")
  endif()
endforeach()

foreach(step RANGE 1 11)
  if(NOT load_${step} STREQUAL "")
    string(APPEND load_cases "    case ${step}:\n${load_${step}}        break;\n")
  endif()
endforeach()

file(WRITE "${OUT_DIR}/SettingsStoreBase.h.tmp" "// Generated from src/core/SettingsTable.csv; do not edit.
#pragma once

#include \"core/PanelTab.h\"
#include \"core/SettingsValueRules.h\"
#include \"platform/KeyValueStore.h\"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

enum class SettingStartupMode { present, always, text, tab, onboarding, memory };

struct SettingDescriptor {
    QString property;
    QString type;
    SettingStartupMode startupMode;
    int startupStep;
    bool persisted;
    QString key() const { return QStringLiteral(\"kalvor.\") + property; }
};

class SettingsStoreBase : public QObject {
    Q_OBJECT
${props}
public:
    static constexpr int settingCount = ${count};
    static constexpr int persistedCount = ${persisted};
    static const QList<SettingDescriptor>& descriptors();

${getters}
${setters_decl}
signals:
${signals}
protected:
    SettingsStoreBase(KeyValueStore& userDefaults, QObject* parent);
    // Reads the stored settings of one start-up step (modes present, always, text and tab).
    void loadStartupStep(int step);

    KeyValueStore& m_userDefaults;

private:
${members}};
")

file(WRITE "${OUT_DIR}/SettingsStoreBase.cpp.tmp" "// Generated from src/core/SettingsTable.csv; do not edit.
#include \"SettingsStoreBase.h\"

SettingsStoreBase::SettingsStoreBase(KeyValueStore& userDefaults, QObject* parent)
    : QObject(parent)
    , m_userDefaults(userDefaults)
{
}

const QList<SettingDescriptor>& SettingsStoreBase::descriptors()
{
    static const QList<SettingDescriptor> table{
${descriptors}    };
    return table;
}

void SettingsStoreBase::loadStartupStep(int step)
{
    switch (step) {
${load_cases}    default:
        break;
    }
}

${setters_impl}")

# Only touch the outputs when they change, so a re-run does not rebuild everything.
foreach(f SettingsStoreBase.h SettingsStoreBase.cpp)
  file(COPY_FILE "${OUT_DIR}/${f}.tmp" "${OUT_DIR}/${f}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT_DIR}/${f}.tmp")
endforeach()
