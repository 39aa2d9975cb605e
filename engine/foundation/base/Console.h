// Console: the director's debugging console. It keeps a registry of named debug commands and,
// when forwarding is turned on, a copy of every log line. Nothing in the engine listens for
// console connections or runs the commands; the registry exists for tools that may.
#pragma once

#include "foundation/base/Ref.h"

#include <sys/select.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        // Receives the client descriptor and the argument text.
        std::function<void(int, const std::string&)> callback;
    };

    Console();
    ~Console() override;

    // Keeps a copy of the text when forwarding debug messages is on; otherwise does nothing.
    void log(const char* text);

    const std::map<std::string, Command>& getCommands() const { return _commands; }
    // A snapshot of the kept log lines.
    std::vector<std::string> getDebugMessages() const;

    // The console engine::log mirrors its lines to. The director registers its console when it
    // is made and clears it (nullptr) before the console goes away; a console being destroyed
    // unregisters itself. Lines logged while none is registered go to standard output only.
    static void setCurrent(Console* console);
    // Hands text to the registered console, if any. Callable from any thread: the registration
    // lock is held for the call, so the console cannot be unregistered and freed meanwhile.
    static void logToCurrent(const char* text);

private:
    void addCommand(const char* name, const char* help);

    std::vector<int> _clientfds;
    std::thread _listenerThread;
    fd_set _readSet;
    bool _running = false;
    bool _endThread = false;
    std::map<std::string, Command> _commands;
    bool _sendDebugStrings = false;
    mutable std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    std::string _writablePath;
};

} // namespace engine
