// The process-wide state of the runtime, the table engine and the dialog kit, as a test
// finds and leaves it. The xBase runtime is global by nature (one variable store, one set
// of SET values, one set of work areas, one view), so every fixture holds a ProcessState:
//   - made: variables and frames released, SET values, key bindings and posted events at
//     the program's start (start_values());
//   - gone: every work area closed and an export's staged copy dropped, the start values
//     again, no input focus, no error presenter, and the view, the file system seam and the
//     field access that were in use when it was made put back.
// A fixture declares it after its temporary folder and its view, so that it closes the
// tables before the folder goes and puts the view back before the view goes.
#pragma once

namespace db {
class FileSystem;
}
namespace kit {
class View;
}
namespace rt {
class FieldAccess;
}

namespace test {

class ProcessState {
public:
    ProcessState();
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    // Variables, SET values, key bindings and posted events as at a start of the program
    // (the end-to-end runs start the program more than once in one test).
    static void start_values();

private:
    kit::View* view_;
    db::FileSystem* file_system_;
    rt::FieldAccess* field_access_;
};

}  // namespace test
