// Built-in configuration defaults and the process-wide install directory.
//
// Every setting of the library has a built-in default addressed by a numbered item. Text items and integer
// items are two separate sets of numbers: text item 49 is the html directory, integer item 49 the
// supervisor's sub-port. An item without an entry gives the empty text, or 0.
//
// Text defaults are built anew at every lookup from the machine's folders (vx_folders.h) and the current
// install directory; nothing is cached. Suffixes are written below as the tables have them, with '\', and
// are composed with the local separator ('/' on Linux). Fixed texts stay exactly as written. The terms:
//  - data root: on a platform of major version 6 or later, the common application-data folder followed by
//    "\Zint\Vexa"; on an older platform the system directory;
//  - data directory: on a platform of version 6 or later the data root, else the current install directory;
//  - the job-type search path of items 112, 302 and 402: I + "\types;" + P + "jobtypes;" + Q + "jobtypes",
//    with I the install directory, P its parent directory (with the local separator at its end) and Q the
//    same with "C:\Program Files" replaced by "C:\Program Files (x86)".
//
// The folder lookups never fail and never end the process.
//
// The install directory starts as text item 0 with priority 0. A source replaces it only with a higher
// priority than the last one that did: 2 for the key vx_directory of the configuration file, 3 for the
// environment variable VX_DIR, 4 for the public call that sets it from a path.
#pragma once

#include "vx_string.h"

// Text items.
enum VxDefaultTextItem : int {
  VX_DEFAULT_DATA_ROOT = -1,                   // data root
  VX_DEFAULT_INSTALL_DIR = 0,                  // "C:\Program Files\zint\vexa"
  VX_DEFAULT_SUPERVISOR_CONFIG_FILE = 1,       // data root + "\vx.conf"
  VX_DEFAULT_ITEM_3 = 3,                       // "/"
  VX_DEFAULT_ITEM_7 = 7,                       // "passive"
  VX_DEFAULT_SUPERVISOR_LOGPATH = 8,           // data directory + "\logs"
  VX_DEFAULT_ITEM_9 = 9,                       // data directory + "\logs"
  VX_DEFAULT_MANIFEST_LOG = 12,                // data directory + "\logs\manifestlog"
  VX_DEFAULT_SUPERVISOR_LOG = 13,              // data directory + "\logs\supelog"
  VX_DEFAULT_ITEM_16 = 16,                     // "Internal"
  VX_DEFAULT_ITEM_17 = 17,                     // "cluster"
  VX_DEFAULT_VXWRK_CONF = 19,                  // data root + "\vxwrk.conf"
  VX_DEFAULT_ITEM_20 = 20,                     // "open"
  VX_DEFAULT_ITEM_21 = 21,                     // "enabled"
  VX_DEFAULT_SUPERVISOR_JOURNAL = 30,          // data directory + "\logs\supe5.jnl"
  VX_DEFAULT_SUPERVISOR_TEMP_DIR = 32,         // temporary directory
  VX_DEFAULT_ITEM_33 = 33,                     // "Internal"
  VX_DEFAULT_ITEM_34 = 34,                     // "none"
  VX_DEFAULT_SUPERVISOR_PID_FILE = 35,         // data directory + "\logs\supervisorpid"
  VX_DEFAULT_SUPERVISOR_SSL_CERT = 37,         // data root + "\vxsslcert.pem"
  VX_DEFAULT_SUPERVISOR_SSL_KEY_FILE = 38,     // data root + "\vxsslkey.pem"
  VX_DEFAULT_PUBLIC_DIR = 47,                  // install directory + "\public"
  VX_DEFAULT_HTML_DIR = 49,                    // install directory + "\html"
  VX_DEFAULT_DATA_DIR = 55,                    // data directory + "\data"
  VX_DEFAULT_WORKER_CONFIG_FILE = 101,         // data root + "\vx.conf"
  VX_DEFAULT_WORKER_PROXY_PROGRAM = 102,       // install directory + "\sbin\proxy.exe"
  VX_DEFAULT_WORKER_JOURNAL = 103,             // data directory + "\logs\worker5.jnl"
  VX_DEFAULT_ITEM_104 = 104,                   // "/"
  VX_DEFAULT_ITEM_109 = 109,                   // "proxy"
  VX_DEFAULT_WORKER_LOGPATH = 111,             // version 6 on: data directory + "\logs";
                                               // older: system directory + "\Temp"
  VX_DEFAULT_WORKER_TEMPLATE_PATH = 112,       // job-type search path
  VX_DEFAULT_WORKER_LOG = 114,                 // data directory + "\logs\workerlog"
  VX_DEFAULT_WORKER_LOGMODE = 117,             // "remote"
  VX_DEFAULT_ITEM_121 = 121,                   // empty text
  VX_DEFAULT_WORKER_PID_FILE = 122,            // data directory + "\logs\workerpid"
  VX_DEFAULT_ITEM_123 = 123,                   // "local,supervisor"
  VX_DEFAULT_WORKER_SSL_CERT = 124,            // data root + "\vxsslcert.pem"
  VX_DEFAULT_WORKER_SSL_KEY_FILE = 125,        // data root + "\vxsslkey.pem"
  VX_DEFAULT_ITEM_129 = 129,                   // "vexaproxy"
  VX_DEFAULT_ITEM_130 = 130,                   // "\"
  VX_DEFAULT_PERL_API_PATH = 201,              // "/src/api/perl/vx"
  VX_DEFAULT_ITEM_202 = 202,                   // a fixed 64-digit hexadecimal text
  VX_DEFAULT_CLIENT_CONFIG_FILE = 301,         // data root + "\vx.conf"
  VX_DEFAULT_CLIENT_TEMPLATE_PATH = 302,       // job-type search path
  VX_DEFAULT_CLIENT_TEMP_DIR = 304,            // temporary directory
  VX_DEFAULT_GUI_CONFIG_FILE = 401,            // data root + "\vx.conf"
  VX_DEFAULT_GUI_TEMPLATE_PATH = 402,          // job-type search path
  VX_DEFAULT_GUI_ICON_DIR = 403,               // install directory + "\lib\gui\icons"
  VX_DEFAULT_GUI_HTML_DIR = 404,               // install directory + "\lib\gui\html"
  VX_DEFAULT_DOCS_DIR = 405,                   // install directory + "\docs"
  VX_DEFAULT_GUI_TEMP_DIR = 406,               // temporary directory
  VX_DEFAULT_GUI_PR_DIR = 407,                 // install directory + "\lib\gui\pr"
  VX_DEFAULT_GUI_WIZARD_DIR = 408,             // install directory + "\lib\wizard"
  VX_DEFAULT_DATABASE_CONFIG_FILE = 501,       // data root + "\vx.conf"
  VX_DEFAULT_DATABASE_HOST = 503,              // "localhost"
  VX_DEFAULT_ITEM_505 = 505,                   // "root"
  VX_DEFAULT_ITEM_506 = 506,                   // "mysql"
  VX_DEFAULT_MAIL_CONFIG_FILE = 601,           // data root + "\vx.conf"
  VX_DEFAULT_JOB_MAIL_TEMPLATE = 605,          // install directory + "\etc\job.mail"
  VX_DEFAULT_SUBJOB_MAIL_TEMPLATE = 606,       // install directory + "\etc\subjob.mail"
  VX_DEFAULT_WORK_MAIL_TEMPLATE = 607,         // install directory + "\etc\work.mail"
  VX_DEFAULT_REPORT_MAIL_TEMPLATE = 609,       // install directory + "\etc\report.mail"
  VX_DEFAULT_LEGACY_CONFIG_FILE = 1001,        // system directory + "\vx.conf"
  VX_DEFAULT_VIRTUALSTORE_CONFIG_FILE = 1002,  // version 6 on: local application-data folder +
                                               // "\VirtualStore\Windows\vx.conf"; older: data root + "\vx.conf"
};

// Integer items.
enum VxDefaultIntItem : int {
  VX_DEFAULT_INT_2 = 2,                  // 9999
  VX_DEFAULT_INT_4 = 4,                  // 32
  VX_DEFAULT_INT_5 = 5,                  // 256
  VX_DEFAULT_INT_6 = 6,                  // 64
  VX_DEFAULT_SUPERVISOR_PORT = 10,       // 50001
  VX_DEFAULT_INT_11 = 11,                // 127
  VX_DEFAULT_INT_15 = 15,                // 600
  VX_DEFAULT_INT_22 = 22,                // 63 (0x3f)
  VX_DEFAULT_INT_23 = 23,                // 360
  VX_DEFAULT_INT_24 = 24,                // 7174 (0x1c06)
  VX_DEFAULT_INT_25 = 25,                // 720
  VX_DEFAULT_INT_29 = 29,                // 8
  VX_DEFAULT_INT_31 = 31,                // 9999
  VX_DEFAULT_INT_36 = 36,                // 1200
  VX_DEFAULT_INT_39 = 39,                // 8
  VX_DEFAULT_INT_40 = 40,                // 86400
  VX_DEFAULT_INT_41 = 41,                // 16
  VX_DEFAULT_INT_42 = 42,                // 45
  VX_DEFAULT_INT_43 = 43,                // 600
  VX_DEFAULT_INT_44 = 44,                // 524288 (0x80000)
  VX_DEFAULT_INT_46 = 46,                // 600
  VX_DEFAULT_SUPERVISOR_HTTP_PORT = 48,  // 44444
  VX_DEFAULT_SUPERVISOR_SUB_PORT = 49,   // 50002
  VX_DEFAULT_INT_50 = 50,                // 524288 (0x80000)
  VX_DEFAULT_INT_52 = 52,                // 10
  VX_DEFAULT_INT_53 = 53,                // 5242880 (0x500000)
  VX_DEFAULT_INT_54 = 54,                // 136314867 (0x81ffff3)
  VX_DEFAULT_INT_56 = 56,                // -4097 (0xffffefff)
  VX_DEFAULT_INT_105 = 105,              // 500
  VX_DEFAULT_INT_106 = 106,              // 512
  VX_DEFAULT_INT_110 = 110,              // 1800
  VX_DEFAULT_WORKER_PORT = 113,          // 50011
  VX_DEFAULT_INT_116 = 116,              // 43200
  VX_DEFAULT_INT_118 = 118,              // 10
  VX_DEFAULT_INT_119 = 119,              // 28
  VX_DEFAULT_INT_120 = 120,              // 120
  VX_DEFAULT_INT_126 = 126,              // 8
  VX_DEFAULT_INT_127 = 127,              // 256
  VX_DEFAULT_INT_128 = 128,              // 4
  VX_DEFAULT_INT_131 = 131,              // 524288 (0x80000)
  VX_DEFAULT_INT_132 = 132,              // 30
  VX_DEFAULT_CLIENT_JOB_FLAGS = 305,     // 8
  VX_DEFAULT_CLIENT_TIMEOUT = 306,       // 600000 (milliseconds)
  VX_DEFAULT_INT_504 = 504,              // 3300
  VX_DEFAULT_INT_507 = 507,              // 1
  VX_DEFAULT_INT_604 = 604,              // 25
  VX_DEFAULT_INT_610 = 610,              // 144
  VX_DEFAULT_INT_701 = 701,              // 50002
};

// The text default of `item`; the empty text for an item without one.
VxString configDefaultString(int item);

// The integer default of `item`; 0 for an item without one. Queries nothing.
int configDefaultInt(int item);

// A second default set, used by nothing in the library: the empty text for items 1, 101, 301, 401, 501
// and 601, "priority" for item 17; 16 for integer item 22, 4630 for 24, -1 for 54 and 1 for 107; the
// values of configDefaultString and configDefaultInt for every other item.
VxString alternateDefaultString(int item);
int alternateDefaultInt(int item);

// A copy of the current install directory.
VxString installDirectory();

// Replaces the install directory with `directory` when it is not empty and `priority` is greater than the
// recorded priority (0 to 255); the low 8 bits of `priority` are then recorded. Otherwise nothing changes.
void setInstallDirectory(const VxString& directory, int priority);

// Test seam: the install directory back to text item 0 with priority 0.
void resetInstallDirectory();
