"""gridsend.exe under Wine writes every output format as the native gridsend does.

The binary formats are compared byte for byte. The delimited ones hold the host's own text,
UTF-8 on POSIX and the ANSI code page (1252 here) on Win32: the Win32 file must be the native
file re-encoded, byte for byte. The fixtures hold only characters that code page has.

usage: cli_matches_native.py WINE GRIDSEND_EXE NATIVE_GRIDSEND WORK_DIR FIXTURE...
"""
import os
import subprocess
import sys
import unittest

WINE, EXE, NATIVE, WORK = sys.argv[1:5]
FIXTURES = sys.argv[5:]
del sys.argv[1:]

TYPES = ["csv", "tab", "txt", "db3", "db2", "db", "xls", "wks", "wq1", "wrk"]
HOST_TEXT_TYPES = {"csv", "tab", "txt"}
WIN32_CODE_PAGE = "cp1252"


def run(command, output, fixture, file_type):
    result = subprocess.run(command + ["export", fixture, output, "--type", file_type,
                                       "--mixed-dates", "yes", "--no-progress"],
                            capture_output=True, timeout=120)
    return result.returncode, result.stderr


def message(stderr, encoding, output):
    # Windows' text mode ends lines with CRLF; each message names its own output
    return stderr.decode(encoding).replace("\r\n", "\n").replace(output, "OUTPUT")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class SameFiles(unittest.TestCase):
    def test_every_format_of_every_fixture(self):
        self.assertTrue(os.access(NATIVE, os.X_OK), f"no native gridsend at {NATIVE}")
        os.makedirs(WORK, exist_ok=True)
        for fixture in FIXTURES:
            name = os.path.splitext(os.path.basename(fixture))[0]
            for file_type in TYPES:
                with self.subTest(fixture=name, type=file_type):
                    win = os.path.join(WORK, f"{name}_win32.{file_type}")
                    nat = os.path.join(WORK, f"{name}_native.{file_type}")
                    for f in (win, nat):
                        if os.path.exists(f):
                            os.remove(f)
                    wrc, werr = run([WINE, EXE], win, fixture, file_type)
                    nrc, nerr = run([NATIVE], nat, fixture, file_type)
                    self.assertEqual(nrc, 0, nerr.decode("utf-8", "replace"))
                    # the same status and the same messages (the date question, answered),
                    # each in its host's text
                    self.assertEqual((wrc, message(werr, WIN32_CODE_PAGE, win)),
                                     (nrc, message(nerr, "utf-8", nat)))
                    expected = read(nat)
                    if file_type in HOST_TEXT_TYPES:
                        expected = expected.decode("utf-8").encode(WIN32_CODE_PAGE)
                    self.assertTrue(read(win) == expected, f"{win} differs from {nat}")


if __name__ == "__main__":
    unittest.main()
