// Compiles: the settings window sits above the site list.
#include "feeds/site_list.h"
#include "settings/options.h"
