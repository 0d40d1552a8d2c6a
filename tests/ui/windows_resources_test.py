#!/usr/bin/env python3
"""What quarnel.exe carries for Windows, read from the file itself: a
program of the GUI subsystem that imports only the system's DLLs; the icon
MAINICON with one 32 x 32 image in 16 colours; the window's picture; the
version resource (file and product version the project's, German with code page
1252, text fields empty); the manifest asking for common controls 6 and
DPI awareness.

Usage: windows_resources_test.py QUARNEL_EXE
"""
import pathlib
import re
import struct
import sys

def project_version():
    """The four numbers of project(VERSION ...) in the top CMakeLists.txt."""
    top = pathlib.Path(__file__).resolve().parents[2] / 'CMakeLists.txt'
    found = re.search(r'project\(\w+ VERSION ([0-9.]+)', top.read_text())
    numbers = [int(n) for n in found.group(1).split('.')]
    return (numbers + [0, 0, 0, 0])[:4]


RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 2, 3, 14, 16, 24
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'comctl32.dll', 'comdlg32.dll', 'shell32.dll',
               'ole32.dll', 'oleacc.dll', 'shlwapi.dll', 'msvcrt.dll', 'advapi32.dll', 'ucrtbase.dll'}


class Pe:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        assert data[pe:pe + 4] == b'PE\0\0', 'not a PE file'
        sections, optional_size = struct.unpack_from('<2xH12xH', data, pe + 4)
        optional = pe + 24
        assert struct.unpack_from('<H', data, optional)[0] == 0x20B, 'not a 64-bit program'
        self.subsystem = struct.unpack_from('<H', data, optional + 68)[0]
        self.directories = [struct.unpack_from('<II', data, optional + 112 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            size, address, raw_size, raw = struct.unpack_from('<IIII', data, at + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f'address {rva:#x} is in no section')

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b'\0', at)].decode()

    def imports(self):
        rva = self.directories[1][0]
        names = []
        at = self.offset(rva)
        while True:
            name = struct.unpack_from('<12xI', self.data, at)[0]
            if name == 0:
                return names
            names.append(self.string(name).lower())
            at += 20

    def resources(self):
        """{(type, name): data} of the first language of each resource."""
        base = self.offset(self.directories[2][0])

        def entries(at):
            named, ids = struct.unpack_from('<12xHH', self.data, base + at)
            for i in range(named + ids):
                key, target = struct.unpack_from('<II', self.data, base + at + 16 + 8 * i)
                if key & 0x80000000:
                    length = struct.unpack_from('<H', self.data, base + (key & 0x7FFFFFFF))[0]
                    start = base + (key & 0x7FFFFFFF) + 2
                    key = self.data[start:start + 2 * length].decode('utf-16-le')
                yield key, target

        found = {}
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                _, leaf = next(entries(languages & 0x7FFFFFFF))
                rva, size = struct.unpack_from('<II', self.data, base + leaf)
                found[(kind, name)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def check(condition, what, failures):
    print(('ok: ' if condition else 'FAILED: ') + what)
    if not condition:
        failures.append(what)


def main():
    with open(sys.argv[1], 'rb') as f:
        pe = Pe(f.read())
    failures = []
    check(pe.subsystem == 2, 'a program of the GUI subsystem', failures)
    foreign = sorted(set(pe.imports()) - SYSTEM_DLLS)
    check(not foreign, f'only the system\'s DLLs imported (others: {foreign})', failures)

    resources = pe.resources()
    group = resources.get((RT_GROUP_ICON, 'MAINICON'), b'')
    check(len(group) == 6 + 14, 'the icon MAINICON has one image', failures)
    if len(group) == 20:
        width, height, colours, _, planes, bits, _, icon_id = struct.unpack_from('<BBBBHHIH', group, 6)
        image = resources.get((RT_ICON, icon_id), b'')
        header_bits = struct.unpack_from('<14xH', image)[0] if len(image) >= 16 else 0
        check((width, height, colours, bits, header_bits) == (32, 32, 16, 4, 4),
              f'its image is 32 x 32 in 16 colours (is {width} x {height}, {colours} colours, {bits} bits)',
              failures)
    check((RT_BITMAP, 'IMAGE1.BMP') in resources, 'the picture IMAGE1.BMP', failures)

    version = resources.get((RT_VERSION, 1), b'')
    fixed = version.find(struct.pack('<I', 0xFEEF04BD))
    check(fixed >= 0, 'a version resource', failures)
    if fixed >= 0:
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<4I', version, fixed + 8)
        major, minor, patch, tweak = project_version()
        ms, ls = major << 16 | minor, patch << 16 | tweak
        check((file_ms, file_ls, product_ms, product_ls) == (ms, ls, ms, ls),
              f'file and product version {major}.{minor}.{patch}.{tweak}', failures)
        check('040704E4'.encode('utf-16-le') in version, 'its strings in German, code page 1252', failures)
        translation = 'Translation'.encode('utf-16-le')
        at = version.find(translation)
        value = version[(at + len(translation) + 2 + 3) // 4 * 4:][:4] if at >= 0 else b''
        check(value == struct.pack('<HH', 0x0407, 1252), 'its translation 0x0407, 1252', failures)
        for field in ('CompanyName', 'FileDescription', 'FileVersion', 'ProductName', 'ProductVersion'):
            key = field.encode('utf-16-le') + b'\0\0'
            at = version.find(key)
            # A String block: length, value length in characters (the
            # closing NUL alone, or nothing, for an empty text), type, key.
            empty = at >= 6 and struct.unpack_from('<H', version, at - 4)[0] <= 1
            check(at < 0 or empty, f'the text field {field} is empty', failures)

    manifest = resources.get((RT_MANIFEST, 1), b'').decode('utf-8', 'replace')
    check('Microsoft.Windows.Common-Controls' in manifest and 'version="6.0.0.0"' in manifest,
          'the manifest asks for common controls 6', failures)
    check('<dpiAware' in manifest and '>true<' in manifest, 'the manifest declares DPI awareness', failures)
    if failures:
        sys.exit(1)
    print('windows resources: all present')


if __name__ == '__main__':
    main()
