// A notice while the program waits for something another program holds (a table, a
// record): from its start to its end the view shows the wait cursor and a line saying
// what is waited for, so the user does not face a still window. It takes no input; keys
// go on to the waits (INKEY) under it.
//
//     std::optional<kit::WaitNotice> notice;
//     ... a try refused: if (!notice) notice.emplace("Warte auf Datei exkdobjekt ...");
//     ... before a prompt of its own: notice.reset();
#pragma once

#include <string>

namespace kit {

class WaitNotice {
public:
    explicit WaitNotice(const std::string& line);  // code page 850
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
};

}  // namespace kit
