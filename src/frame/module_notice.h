// MODULSPERRE: the notice that a part of the system is being revised.
#pragma once

#include <optional>

#include "runtime/value.h"

namespace frame {

// Notice "Modul wird überarbeitet " (or msg) under the form number "S9014   " for 6 seconds.
bool MODULSPERRE(std::optional<rt::Value> msg = std::nullopt);

}  // namespace frame
