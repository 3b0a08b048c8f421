#pragma once
#include <string_view>

#include "modern/UnitModel.h"

namespace qm::modern {

// Reads the interface section of a unit written in today's syntax: generic
// types and methods with constraints, strict visibilities, attributes,
// records and helpers with methods and properties, nested type, const, var
// and class var sections (a nested class is a type of its own, named
// TOuter.TInner), class operators, "reference to" types, hint directives and
// "&"-escaped identifiers. Text: the unit as UTF-8 (DecodeUnitBytes).
//
// Never fails: text that follows none of these shapes is passed over, and
// the reading always ends.
TUnitModel ReadUnitModel(std::string_view text);

}  // namespace qm::modern
