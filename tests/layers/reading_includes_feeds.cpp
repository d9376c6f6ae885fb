// Must not compile: the reader and the downloader are on one layer and do not know each other.
#include "feeds/downloader.h"
