// A whole run of the program in the Qt view (QT_QPA_PLATFORM=offscreen) on the installation of
// run_fixture.h: the view lives as long as the test; the test installs it for its runs.
#pragma once

#include <memory>

#include "kit/qt/qt_view.h"
#include "run_fixture.h"

namespace e2e {

class QtViewRun : public Run {
protected:
    std::unique_ptr<kit::qt::QtView> qt;
    void SetUp() override {
        Run::SetUp();
        qt = std::make_unique<kit::qt::QtView>();
    }
    void TearDown() override {
        kit::set_view(nullptr);
        qt.reset();
        Run::TearDown();
    }
};

}  // namespace e2e
