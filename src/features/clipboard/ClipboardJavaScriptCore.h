#pragma once

#include <QString>

#include <JavaScriptCore/JavaScript.h>

// JavaScriptCore's watchdog and its immediate full collection: exported by the library, declared
// only in its private headers.
extern "C" {
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit, JSShouldTerminateCallback callback, void* context);
JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef context);
}

// The JavaScriptCore functions the highlighting engine calls, from the library opened when they
// are first asked for. Linked instead, the library and what it pulls in would be mapped and
// relocated at every launch, before the island shows, for an engine that starts later or never.
struct ClipboardJavaScriptCore {
    decltype(&::JSContextGroupCreate) JSContextGroupCreate = nullptr;
    decltype(&::JSContextGroupSetExecutionTimeLimit) JSContextGroupSetExecutionTimeLimit = nullptr;
    decltype(&::JSEvaluateScript) JSEvaluateScript = nullptr;
    decltype(&::JSGarbageCollect) JSGarbageCollect = nullptr;
    decltype(&::JSGlobalContextCreateInGroup) JSGlobalContextCreateInGroup = nullptr;
    decltype(&::JSObjectCallAsFunction) JSObjectCallAsFunction = nullptr;
    decltype(&::JSObjectIsFunction) JSObjectIsFunction = nullptr;
    decltype(&::JSStringCreateWithCharacters) JSStringCreateWithCharacters = nullptr;
    decltype(&::JSStringCreateWithUTF8CString) JSStringCreateWithUTF8CString = nullptr;
    decltype(&::JSStringGetCharactersPtr) JSStringGetCharactersPtr = nullptr;
    decltype(&::JSStringGetLength) JSStringGetLength = nullptr;
    decltype(&::JSStringRelease) JSStringRelease = nullptr;
    decltype(&::JSSynchronousGarbageCollectForDebugging) JSSynchronousGarbageCollectForDebugging = nullptr;
    decltype(&::JSValueIsString) JSValueIsString = nullptr;
    decltype(&::JSValueMakeBoolean) JSValueMakeBoolean = nullptr;
    decltype(&::JSValueMakeString) JSValueMakeString = nullptr;
    decltype(&::JSValueProtect) JSValueProtect = nullptr;
    decltype(&::JSValueToObject) JSValueToObject = nullptr;
    decltype(&::JSValueToStringCopy) JSValueToStringCopy = nullptr;
    // WTF's set-up of the calling thread as its main thread (exported, declared privately).
    void (*initializeMainThread)() = nullptr;
    // Where the library writes its data log; may be missing.
    void (*setDataFile)(const char*) = nullptr;
    // The library's memory allocator: stopping and restarting its scavenger, which gives freed
    // pages back to the system (exported C functions of the allocator; may be missing).
    void (*suspendScavenger)() = nullptr;
    void (*resumeScavenger)() = nullptr;
    bool loaded = false;
    // Why the library could not be used.
    QString error;

    // Opened once, on first use, from any thread.
    static const ClipboardJavaScriptCore& library();
};
