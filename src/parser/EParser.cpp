#include "parser/EParser.h"
