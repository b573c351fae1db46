#!/usr/bin/env python3
"""Writes the same registry content in each form the registry editor writes, for the import
tests: 5.00 in UTF-16LE with a byte-order mark, 5.00 in UTF-8 (with its mark), REGEDIT4 in
code page 936 and REGEDIT4 in UTF-8. Run it from this folder; the files are committed."""

import struct

ROOT = "HKEY_CURRENT_USER"

# (key, [(name, kind, data)]); kind "sz", "dword", "expand", "multi", "bin", "hex" (type, bytes),
# "del" removes the value; a key starting with "-" removes the key.
CONTENT = [
    ("Software\\qelGame\\GamePlaza", [
        ("Path", "sz", "C:\\Games\\qel 游戏"),
        ("@", "sz", "默认值"),
    ]),
    ("Software\\qelGame\\UpdataInfo", [
        ("szFileName", "sz", 'update "2024".zip'),
        ("dwUpdataDayTemp", "dword", 0x0001E240),
        ("dwUpdataDay", "dword", 0),
        ("Expand", "expand", "%USERPROFILE%\\下载"),
        ("Multi", "multi", ["一", "two", "三 3"]),
        ("Binary", "bin", bytes(range(0, 64))),
        ("Qword", "hex", (0xB, struct.pack("<Q", 0x0102030405060708))),
        ("None", "hex", (0, b"")),
        ("Custom", "hex", (0x100, b"\x01\x02\xff")),
        ("Doomed", "sz", "goes away"),
        ("Doomed", "del", None),
    ]),
    ("Software\\Old\\Sub", [("a", "sz", "b")]),
    ("-Software\\Old", []),
    ("Software\\中文键", [("名字", "sz", "值 \\ 反斜杠")]),
    ("software\\QELGAME\\gameplaza", [("Second", "dword", 7)]),
]


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def hex_list(prefix, data):
    """The registry editor's wrapping: lines end with ",\\" near column 80."""
    out = prefix
    column = len(prefix)
    for i, byte in enumerate(data):
        out += "%02x" % byte
        column += 2
        if i + 1 < len(data):
            out += ","
            column += 1
            if column > 76:
                out += "\\\r\n  "
                column = 2
    return out


def text_bytes(text, ansi):
    return text.encode("gbk") if ansi else text.encode("utf-16-le")


def value_line(name, kind, data, ansi):
    left = "@" if name == "@" else quoted(name)
    if kind == "del":
        return left + "=-"
    if kind == "sz":
        return left + "=" + quoted(data)
    if kind == "dword":
        return left + "=dword:%08x" % data
    nul = b"\0" if ansi else b"\0\0"
    if kind == "expand":
        return hex_list(left + "=hex(2):", text_bytes(data, ansi) + nul)
    if kind == "multi":
        raw = b"".join(text_bytes(s, ansi) + nul for s in data) + nul
        return hex_list(left + "=hex(7):", raw)
    if kind == "bin":
        return hex_list(left + "=hex:", data)
    value_type, raw = data
    return hex_list(left + "=hex(%x):" % value_type, raw)


def content(header, ansi):
    lines = [header, "", "; the same content in every form"]
    for key, values in CONTENT:
        if key.startswith("-"):
            lines.append("[-%s\\%s]" % (ROOT, key[1:]))
        else:
            lines.append("[%s\\%s]" % (ROOT, key))
        lines.extend(value_line(n, k, d, ansi) for n, k, d in values)
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


def main():
    v5 = content("Windows Registry Editor Version 5.00", ansi=False)
    r4 = content("REGEDIT4", ansi=True)
    with open("v5_utf16le.reg", "wb") as f:
        f.write(b"\xff\xfe" + v5.encode("utf-16-le"))
    with open("v5_utf8.reg", "wb") as f:
        f.write(b"\xef\xbb\xbf" + v5.encode("utf-8"))
    with open("regedit4_cp936.reg", "wb") as f:
        f.write(r4.encode("gbk"))
    with open("regedit4_utf8.reg", "wb") as f:
        f.write(r4.replace("\r\n", "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
