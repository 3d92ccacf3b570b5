// NETMELDE: the lock prompt. A small modal J/N form that names what another program holds
// and asks "Nochmals Zugriff versuchen J/N  ". True: try again (esca cleared); false: the
// user answered N or pressed Esc (esca set).
#pragma once

#include <string>

namespace frame {

bool NETMELDE(std::string zugriff, const std::string& netart);

}  // namespace frame
