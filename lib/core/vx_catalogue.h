// The message catalogue: the text of each error number, with "$NAME" placeholders that
// VxErr::message fills from the error's named values.
#pragma once

// Error numbers that the client calls set by name.
enum VxErrorNumber {
  VX_ERROR_UNSPECIFIED = 2051,     // an error reply without content
  VX_ERROR_BLANK_DATA = 2052,      // a reply without content
  VX_ERROR_WRONG_TYPE = 2053,      // a reply whose content has another class; value "ID"
  VX_ERROR_ACCESS_DENIED = 2054,   // a refused request
  VX_ERROR_OUT_OF_MEMORY = 2055,   // a call stopped by a failed allocation
  VX_ERROR_WRITE_FAILED = 2056,    // a file could not be written; values "PATH" and "ERROR"
  VX_ERROR_LOG_NAME = 2057,        // a name that would lead a job-log path out of its folder
  VX_ERROR_INEXACT_OPTION = 2058,  // an option no line reads back as; value "KEY"
  VX_ERROR_REPLY_BUDGET = 2059,    // a reply whose records passed the read budget, its content dropped
  VX_ERROR_PEER = 100000,          // the whole text is the value "ERROR", received from the peer
};

// The catalogue text of `number` (placeholders unexpanded); "general error" for a number
// without a text of its own.
const char* vxCatalogueText(int number);
