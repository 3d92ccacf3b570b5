// The global settings: VARINIT and KDVOR declare them at start with their fixed start
// values (the program reads no configuration for them), and KDVOR checks that the device
// table can be opened.
#pragma once

namespace frame {

// Declares and sets the global settings, calls KDVOR; stops early when KDVOR left the
// cancel flag esca set.
void VARINIT();
// Declares and sets the service defaults, table access, path and print settings, switches
// exact comparison off and opens and closes the device table geraete once.
void KDVOR();

}  // namespace frame
