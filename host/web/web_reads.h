// The page's reads of the files a person chose, as the machine's file reader
// (pc98/file_reader.h): the browser's main attaches it.
#pragma once
#include "pc98/file_reader.h"

namespace host {

pc98::FileReader& page_file_reader();

}  // namespace host
