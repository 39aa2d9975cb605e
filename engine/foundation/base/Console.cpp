// Console: command registry, optional copy of log lines and the process-wide registration that
// engine::log forwards to.
#include "foundation/base/Console.h"

#include <exception>

namespace engine {

namespace {

// A function-local static is constructed on first use, and that construction is thread-safe, so
// the lock is usable even by code that logs during static initialisation.
std::mutex& consoleRegistrationMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Not owned, and read or written only with the registration mutex held.
Console* g_currentConsole = nullptr;

} // namespace

Console::Console()
{
    FD_ZERO(&_readSet);

    // No connection is ever accepted, so no handler is ever reached; each one ignores its
    // arguments.
    addCommand("allocator", "Display allocator diagnostics for all allocators");
    addCommand("config", "Print the Configuration object");
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]");
    addCommand("exit", "Close connection to the console");
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ");
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ");
    addCommand("help", "Print this message");
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]");
    addCommand("resolution",
               "Change or print the window resolution. Args: [width height resolution_policy | ]");
    addCommand("scenegraph", "Print the scene graph");
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ");
    addCommand("director", "director commands, type -h or [director help] to list supported directives");
    addCommand("touch",
               "simulate touch event via console, type -h or [touch help] to list supported directives");
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]");
    addCommand("version", "print version string ");
}

Console::~Console()
{
    {
        // Unregistering comes first and waits for a logToCurrent call in progress, so no forwarded
        // line can reach the members once they are being destroyed. A different registered console
        // is left in place. The inner scope drops the lock before the join below, so a thread that
        // logs while finishing cannot deadlock with it.
        std::lock_guard<std::mutex> lock(consoleRegistrationMutex());
        if (g_currentConsole == this)
            g_currentConsole = nullptr;
    }
    if (_running) {
        _endThread = true;
        if (_listenerThread.joinable())
            _listenerThread.join();
    }
}

void Console::addCommand(const char* name, const char* help)
{
    // The map is keyed by name, so adding a name twice replaces the earlier entry. The empty
    // lambda keeps the callback callable; an empty std::function would throw when called.
    _commands[name] = Command{name, help, [](int, const std::string&) {}};
}

void Console::log(const char* text)
{
    if (!_sendDebugStrings || text == nullptr)
        return;
    // A call through logToCurrent already holds the registration mutex, so the lock order is
    // registration first, then this one. Code holding this mutex must not take the other.
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    try {
        _debugStrings.emplace_back(text);
    } catch (const std::exception&) {
        // Out of memory: the copy is a debugging aid, losing one line is acceptable.
    }
}

std::vector<std::string> Console::getDebugMessages() const
{
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // The returned copy is made before the lock is released, so a concurrent log cannot change the
    // vector midway.
    return _debugStrings;
}

void Console::setCurrent(Console* console)
{
    std::lock_guard<std::mutex> lock(consoleRegistrationMutex());
    // No reference is taken: the console must stay alive until it is replaced, cleared or
    // unregistered by its own destructor.
    g_currentConsole = console;
}

void Console::logToCurrent(const char* text)
{
    std::lock_guard<std::mutex> lock(consoleRegistrationMutex());
    // The mutex is not recursive, so nothing reached from this call may call logToCurrent or
    // setCurrent, or it would block on itself.
    if (g_currentConsole != nullptr)
        g_currentConsole->log(text);
}

} // namespace engine
