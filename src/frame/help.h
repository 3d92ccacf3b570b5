// F1 help: HELPME looks up the help document of the form on screen (form number wnr) in
// the help table whelp (work area 92, opened once and kept open) and opens it with the
// desktop's viewer. FHELP is the form-text hook the form procedures call; it does nothing.
//
// Help table whelp: FORMNR C10 (the form number, key of the index whelp.ntx) and PDF C40
// (document name without ".pdf"). The help folder is hilfenpfad; while no path table has
// been read (hilfenpfad unset or blank) it is "\qor\" on the start drive (plwdf), where
// the set-up tool creates the help table; the help documents lie beside it.
// F1 never ends the run: a missing or unreadable help table gives a short message; so does
// a missing document (naming the folder it was looked for in) and one no program can show.
// MAIN binds F1 to HELPME (a key binding), so every form running under it reaches the help
// through the kit without calling up into the frame.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/value.h"

namespace frame {

bool HELPME();
bool FHELP(const rt::Value& fnr = {});

// The help folder F1 uses now.
std::string help_folder();
// Opens a help document file; false when no program could show it. The default runs
// xdg-open with the file as its one argument (no shell) and does not wait for the viewer:
// false when xdg-open is missing or fails at once (no program for PDF files). F1 then says
// so in a box that names the document. Tests install their own.
using HelpViewer = std::function<bool(const std::filesystem::path&)>;
void set_help_viewer(HelpViewer v);

}  // namespace frame
