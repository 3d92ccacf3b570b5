// Code run in a second process: another program on the same tables (its locks and opens
// are its own, as another program's are), or a run that may die half-way.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace test {

// Runs f in a child process and gives its exit code: f's result (99 when it throws), or
// 128 + the signal that ended the process.
int run_in_child(const std::function<int()>& f);

// Runs f in a child process and gives the text it returns ("Fehler: " and the message
// when it throws).
std::string read_in_child(const std::function<std::string()>& f);

// Another program that does something with a table (opens it, locks a record) and holds
// it until released (at the latest when the object goes). The constructor returns once
// hold has run; a hold that throws is a test failure.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<void()>& hold);
    ~OtherProgram() { release(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void release();

    // True when check, run in another process, holds.
    static bool probe(const std::function<bool()>& check);

private:
    pid_t pid_ = -1;
    int to_child_ = -1;
};

}  // namespace test
