// The shared Access-format test files (QUORVEL_SHARED_TESTDATA) that open without Office encryption, with
// the password each needs. The password file opens in mdbtools too, which ignores passwords.
#pragma once

namespace testfiles {

struct SharedFile
{
    const char *name;
    const char *password;
};

inline constexpr SharedFile readableFiles[] = {
    {"jackcess__emptyJet4.mdb", ""},
    {"jackcess__overflowTestV2000.mdb", ""},
    {"jackcess__testUnicodeCompV2003.mdb", ""},
    {"jackcessencrypt__db-enc.mdb", ""},
    {"mdbreader__V1997_test.mdb", ""},
    {"mdbreader__V2003_test.mdb", ""},
    {"mdbreader__V2010_test.accdb", ""},
    {"mdbreader__V2016_longtext.accdb", ""},
    {"mdbreader__password_V2000_with-password.mdb", "password"},
};

} // namespace testfiles
