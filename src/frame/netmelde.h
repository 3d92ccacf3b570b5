// NETMELDE: the lock prompt. A small modal J/N form that names what another program holds
// and asks "Nochmals Zugriff versuchen J/N  ". True: try again (esca cleared); false: the
// user answered N or pressed Esc (esca set).
#pragma once

#include <string>

namespace frame {

bool NETMELDE(std::string zugriff, const std::string& netart);

// The line the wait notice shows from the first refused try until the lock prompt comes:
// what is waited for, as the prompt names it ("Datei exkdobjekt", "Satz in EXKDOBJEKT").
std::string lock_wait_line(const std::string& netart);

}  // namespace frame
