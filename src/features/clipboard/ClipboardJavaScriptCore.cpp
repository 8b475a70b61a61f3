/*
 * Opens the JavaScriptCore shared library at run time and fills one table of function pointers
 * that the whole process shares. Callers take the table from library() and must check `loaded`
 * before calling through it, since after a failure some or all pointers are null and `error` holds
 * the reason.
 */
#include "ClipboardJavaScriptCore.h"

#include <dlfcn.h>
#include <type_traits>

const ClipboardJavaScriptCore& ClipboardJavaScriptCore::library()
{
    // C++ runs the initialiser of a function-local static once, even when several threads arrive
    // together; the others wait for it. A failed attempt is kept as well, so later calls return
    // the same error without trying again.
    static const ClipboardJavaScriptCore library = [] {
        ClipboardJavaScriptCore library;
        // RTLD_NOW binds the library's undefined functions here, so an unresolved one shows up as
        // a failed open and not in a later call. The handle is never closed, because the stored
        // pointers are valid only while the library stays mapped.
        void* handle = dlopen("libjavascriptcoregtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            library.error = QString::fromLocal8Bit(dlerror());
            return library;
        }
        // Taking the member by generic reference lets one lambda serve every signature: the
        // address is cast to the member's own pointer type.
        const auto resolve = [handle, &library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function)
                library.error = QStringLiteral("JavaScriptCore has no %1").arg(QLatin1String(name));
            return function != nullptr;
        };
        // The && chain stops at the first missing name, so `error` names that one and the pointers
        // after it stay null.
        library.loaded = resolve(library.initializeMainThread, "_ZN3WTF20initializeMainThreadEv")
                         && resolve(library.JSContextGroupCreate, "JSContextGroupCreate")
                         && resolve(library.JSContextGroupSetExecutionTimeLimit, "JSContextGroupSetExecutionTimeLimit")
                         && resolve(library.JSEvaluateScript, "JSEvaluateScript")
                         && resolve(library.JSGarbageCollect, "JSGarbageCollect")
                         && resolve(library.JSGlobalContextCreateInGroup, "JSGlobalContextCreateInGroup")
                         && resolve(library.JSObjectCallAsFunction, "JSObjectCallAsFunction")
                         && resolve(library.JSObjectIsFunction, "JSObjectIsFunction")
                         && resolve(library.JSStringCreateWithCharacters, "JSStringCreateWithCharacters")
                         && resolve(library.JSStringCreateWithUTF8CString, "JSStringCreateWithUTF8CString")
                         && resolve(library.JSStringGetCharactersPtr, "JSStringGetCharactersPtr")
                         && resolve(library.JSStringGetLength, "JSStringGetLength")
                         && resolve(library.JSStringRelease, "JSStringRelease")
                         && resolve(library.JSSynchronousGarbageCollectForDebugging, "JSSynchronousGarbageCollectForDebugging")
                         && resolve(library.JSValueIsString, "JSValueIsString")
                         && resolve(library.JSValueMakeBoolean, "JSValueMakeBoolean")
                         && resolve(library.JSValueMakeString, "JSValueMakeString")
                         && resolve(library.JSValueProtect, "JSValueProtect")
                         && resolve(library.JSValueToObject, "JSValueToObject")
                         && resolve(library.JSValueToStringCopy, "JSValueToStringCopy");
        // These three stand outside the chain: a missing one leaves `loaded` true, so each needs
        // its own null check before use.
        library.setDataFile = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "_ZN3WTF11setDataFileEPKc"));
        library.suspendScavenger = reinterpret_cast<void (*)()>(dlsym(handle, "pas_scavenger_suspend"));
        library.resumeScavenger = reinterpret_cast<void (*)()>(dlsym(handle, "pas_scavenger_resume"));
        return library;
    }();
    return library;
}
