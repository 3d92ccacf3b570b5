// Layouts of further tables of the service program, which this program never opens itself.
// Each appends its fields, in layout order, to the selected structure table and returns true.
#pragma once

namespace tables {

// Articles and order positions
bool KD1();   // text modules by article key (the same list as KD10)
bool KD10();  // text modules by article key (the same list as KD1)
bool KD2();   // article master
bool KD12();  // positions of a service order; the two text lines are kdartlaenge wide
bool KD11();  // memo texts by key

// Customers and templates
bool KD8();   // service terms per customer and object
bool KD9();   // template register
bool KD20();  // memo text per customer
bool KD21();  // memo text per object

// Service orders, history and notes
bool KD22();  // service orders
bool KD13();  // service history per object
bool KD14();  // fault notes per object with appointment
bool KD27();  // appointment schedule entries
bool KD28();  // maintenance list per object with its six device groups

// Print and screen settings
bool KD6();   // six titles with a form text
bool KD18();  // field positions of print forms (lower-case names)
bool KD19();  // printer settings and the constants FIKO21 to FIKO40

// Combustion measurements
bool KD24();  // measurements of an oil burner
bool KD25();  // measurements of a gas burner
bool KD26();  // measurements of a solid-fuel unit

}  // namespace tables
