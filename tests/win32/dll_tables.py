"""The export and import tables of the Win32 DLLs, read with objdump -p.

gridsend.dll exports exactly _IdentifyDLLVersion @1, _ExportData @2 and _ExportPage @3, imports
wkgrid32.dll by ordinal alone and TBLW32.dll by undecorated name, and needs no DLL beyond
Windows' own and those two (the C and C++ runtimes are linked in).
usage: dll_tables.py OBJDUMP BIN_DIR
"""
import re
import subprocess
import sys
import unittest

OBJDUMP, BIN = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

WKGRID_ORDINALS = {208, 172, 61, 62, 92, 66}  # ReadCell ResolveFormula GetCellNumber
                                              # GetCellText FormatCellText GetColumnTitle
TBW_NAMES = {
    "TBW_OpenEnvironment", "TBW_GetErrorMsg", "TBW_TxtDelimiter", "TBW_TxtWriteSchema",
    "TBW_TxtQuoteChar", "TBW_InitUserDict", "TBW_AddUserVar", "TBW_OpenOutFile",
    "TBW_SetVarData", "TBW_SetVarString", "TBW_SetVarMissing", "TBW_WriteRecord",
    "TBW_CloseFiles", "TBW_CloseEnvironment",
}
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "version.dll", "msvcrt.dll"}


def tables(dll):
    text = subprocess.run([OBJDUMP, "-p", f"{BIN}/{dll}"], check=True, capture_output=True,
                          text=True).stdout
    # imports: {dll name (lower case): [(hint/ordinal, name or None)]}
    imports, current = {}, None
    section = text.split("The Import Tables", 1)[1].split("The Export Tables", 1)[0] \
        if "The Import Tables" in text else ""
    for line in section.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            current = imports.setdefault(m.group(1).lower(), [])
            continue
        # an entry: a tab, the thunk (top bit set for an import by ordinal), hint or ordinal,
        # name; the directory lines begin with a blank instead
        m = re.match(r"\t([0-9a-f]+)\s+(\d+)\s+(\S+)", line)
        if m and current is not None:
            by_ordinal = int(m.group(1), 16) & 0x80000000 != 0
            current.append((int(m.group(2)), None if by_ordinal else m.group(3)))
    # exports: {name or None: ordinal}; the ordinal base is 1 in every DLL here
    base = int(re.search(r"Ordinal Base\s+(\d+)", text).group(1)) if "Ordinal Base" in text \
        else 1
    exports = {}
    rvas = re.findall(r"\[\s*(\d+)\] \+base\[\s*(\d+)\]\s+[0-9a-f]+ Export RVA", text)
    for _, ordinal in rvas:
        exports[int(ordinal)] = None
    names = text.split("[Ordinal/Name Pointer] Table", 1)
    if len(names) == 2:
        for m in re.finditer(r"\[\s*(\d+)\] (\S+)", names[1].split("\n\n", 1)[0]):
            exports[int(m.group(1)) + base] = m.group(2)
    return imports, exports


class Plugin(unittest.TestCase):
    def setUp(self):
        self.imports, self.exports = tables("gridsend.dll")

    def test_exactly_three_exports_at_their_ordinals(self):
        self.assertEqual(self.exports,
                         {1: "_IdentifyDLLVersion", 2: "_ExportData", 3: "_ExportPage"})

    def test_worksheet_library_imported_by_ordinal_alone(self):
        entries = self.imports.get("wkgrid32.dll", [])
        self.assertEqual({o for o, _ in entries}, WKGRID_ORDINALS)
        self.assertEqual([n for _, n in entries if n is not None], [])

    def test_engine_imported_by_undecorated_name(self):
        self.assertEqual({n for _, n in self.imports.get("tblw32.dll", [])}, TBW_NAMES)

    def test_no_runtime_dlls(self):
        self.assertEqual(set(self.imports) - WINDOWS_DLLS, {"wkgrid32.dll", "tblw32.dll"})


class OutsideLibraries(unittest.TestCase):
    def test_engine_exports_the_names_it_is_imported_by(self):
        _, exports = tables("TBLW32.dll")
        self.assertTrue(TBW_NAMES <= set(exports.values()), exports)
        self.assertFalse([n for n in exports.values() if n and "@" in n])

    def test_worksheet_library_exports_the_ordinals(self):
        imports, exports = tables("wkgrid32.dll")
        named = {"ReadCell": 208, "ResolveFormula": 172, "GetCellNumber": 61,
                 "GetCellText": 62, "FormatCellText": 92, "GetColumnTitle": 66}
        for name, ordinal in named.items():
            self.assertEqual(exports.get(ordinal), name)
        self.assertEqual(set(imports) - WINDOWS_DLLS, set())


if __name__ == "__main__":
    unittest.main()
