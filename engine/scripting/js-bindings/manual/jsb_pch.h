// Precompiled header of the script library: the SpiderMonkey headers, parsed once per build.
#pragma once

#include "jsb_js_api.h"
