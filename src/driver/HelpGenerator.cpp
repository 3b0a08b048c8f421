#include "driver/HelpGenerator.h"
