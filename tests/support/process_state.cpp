/*
 * Keeps the view, the file system and the field access that are in use when it is made. On
 * destruction it closes the tables, drops a staged copy, restores the start values and puts those
 * three back.
 */
#include "support/process_state.h"

#include <gtest/gtest.h>

#include <exception>

#include "dbf/file_system.h"
#include "dbf/work_areas.h"
#include "dbf/xbase.h"
#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/key_bindings.h"
#include "kit/view.h"
#include "os/error_handler.h"
#include "runtime/settings.h"
#include "runtime/variables.h"

namespace test {

ProcessState::ProcessState()
    : view_(kit::has_view() ? &kit::view() : nullptr),
      file_system_(db::use_file_system(nullptr)),
      field_access_(rt::field_access()) {
    // use_file_system returns the file system it replaces, so the nullptr call in the initialiser
    // only read the current one; this puts it back at once.
    db::use_file_system(file_system_);
    start_values();
}

ProcessState::~ProcessState() {
    // A failure to close is recorded as a test failure rather than thrown out of the destructor,
    // so the rest of the cleanup still runs.
    try {
        db::DBCLOSEALL();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "Tabellen nicht geschlossen: " << e.what();
    }
    db::areas().staged().drop_all();  // an export's copy that a test left unused
    start_values();
    kit::SETAPPFOCUS(nullptr);
    os::set_error_presenter(nullptr);
    kit::set_view(view_);
    db::use_file_system(file_system_);
    rt::set_field_access(field_access_);
}

void ProcessState::start_values() {
    rt::release_all();
    rt::reset_settings();
    kit::clear_key_bindings();
    kit::clear_posted_events();
}

}  // namespace test
