#include "run_fixture.h"
