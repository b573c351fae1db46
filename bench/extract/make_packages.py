#!/usr/bin/env python3
"""Builds the two benchmark packages in DIR: large.zip, one deflated entry of about 1 GiB,
and many.zip, about 20,000 files of 8 to 64 KiB (about 500 MiB). The content is shared
libraries of this machine cut into pieces, which compress roughly as game data does."""
import os, random, sys, zipfile, zlib

def corpus(limit):
    data = bytearray()
    for root in ('/usr/lib/x86_64-linux-gnu', '/usr/lib', '/usr/bin'):
        for dirpath, _, files in os.walk(root):
            for name in sorted(files):
                path = os.path.join(dirpath, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                try:
                    with open(path, 'rb') as f:
                        data += f.read()
                except OSError:
                    continue
                if len(data) >= limit:
                    return bytes(data[:limit])
    while len(data) < limit:
        data += data
    return bytes(data[:limit])

def main():
    out = sys.argv[1]
    random.seed(4)
    base = corpus(256 << 20)
    large = os.path.join(out, 'large.zip')
    if not os.path.exists(large):
        with zipfile.ZipFile(large, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            info = zipfile.ZipInfo('game/data.pak', (2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            with z.open(info, 'w', force_zip64=True) as entry:
                for i in range(4):
                    entry.write(base)
    many = os.path.join(out, 'many.zip')
    if not os.path.exists(many):
        with zipfile.ZipFile(many, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            for i in range(20000):
                size = 8192 + int(57344 * random.random() ** 2)
                start = random.randrange(0, len(base) - size)
                info = zipfile.ZipInfo('game/d%03d/f%05d.bin' % (i // 200, i), (2024, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, base[start:start + size])

main()
