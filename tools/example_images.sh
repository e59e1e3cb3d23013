#!/usr/bin/env bash
# Example PC-98 disk images holding the sample call logs of examples/, made
# with mtools (mformat, mmd, mcopy) and this script's own headers:
#   tools/example_images.sh [DIR]      (default: example-images)
# writes into DIR:
#   floppy.hdm   a 2HD floppy (77 x 2 x 8 sectors of 1024 bytes), FAT12,
#                the log in \NIFTY
#   floppy.fdi   the same floppy behind a 4096-byte FDI header
#   floppy.d88   the same floppy as D88 (a 16-byte header before each sector)
#   disk.hdi     a 40 MB hard disk of 256-byte sectors (33 a track, 8 heads)
#                behind a 4096-byte HDI header: a PC-98 partition table and
#                one FAT16 volume of 1024-byte sectors with two logs, in
#                \NIFTY and \SECOND
# Then, for example:
#   rukosa98p --log=DIR/floppy.hdm 3
#   rukosa98 --drive=A:DIR/floppy.d88 3        (with TELFEE=A:\NIFTY)
#   rukosa98p --log=DIR/disk.hdi               (lists the two logs)
#   rukosa98p --log='DIR/disk.hdi:\SECOND\TELFEE.TEL' 3
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-example-images}
mkdir -p "$out"
command -v mformat > /dev/null || { echo "mtools is needed (Debian: mtools)" >&2; exit 1; }
export MTOOLS_SKIP_CHECK=1  # the geometries below are not a PC floppy's
# The same bytes on every run: mtools takes its times from SOURCE_DATE_EPOCH
# (1996-02-28) and the serial number from -N.
export SOURCE_DATE_EPOCH=825465600
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Little-endian words as bytes.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
zeros() { head -c "$1" /dev/zero; }

# An HDI or FDI header: reserved, type, header size, data size, sector
# size, sectors a track, heads, cylinders; zeros to 4096 bytes.
container_header() {  # TYPE DATA_BYTES SECTOR_SIZE SECTORS HEADS
  local cylinders=$(($2 / ($3 * $4 * $5)))
  { le32 0; le32 "$1"; le32 4096; le32 "$2"; le32 "$3"; le32 "$4"; le32 "$5"; le32 "$cylinders"; zeros $((4096 - 32)); }
}

# The floppy: 1232 sectors of 1024 bytes.
floppy=$tmp/floppy.img
mformat -N 19960301 -i "$floppy" -C -t 77 -h 2 -s 8 -S 3 -M 1024 ::
mmd -i "$floppy" ::NIFTY
mcopy -i "$floppy" "$top/examples/TELFEE.TEL" ::NIFTY/TELFEE.TEL
cp "$floppy" "$out/floppy.hdm"
{ container_header 0x90 "$(stat -c %s "$floppy")" 1024 8 2; cat "$floppy"; } > "$out/floppy.fdi"

# D88: a 688-byte header (name, write protect, media 20h for 2HD, disk
# size, 164 track offsets), then each track's sectors, each after its
# 16-byte header (cylinder, head, record, size code 3, sectors in the track,
# density, deleted mark, status, five reserved bytes, data size).
track_bytes=$((8 * 1024))
header=688
size=$((header + 154 * 8 * (16 + 1024)))
{
  printf 'RUKOSA98'; zeros 18; printf '\x00\x20'; le32 "$size"
  for t in $(seq 0 163); do
    if [ "$t" -lt 154 ]; then le32 $((header + t * 8 * (16 + 1024))); else le32 0; fi
  done
  exec 3< "$floppy"
  for t in $(seq 0 153); do
    for r in 1 2 3 4 5 6 7 8; do
      printf -v h '\\x%02x\\x%02x\\x%02x\\x03\\x08\\x00' $((t / 2)) $((t % 2)) "$r"
      printf "$h"'\0\0\0\0\0\0\0\0\x00\x04'
      dd bs=1024 count=1 status=none <&3
    done
  done
  exec 3<&-
} > "$out/floppy.d88"

# The hard disk: 615 cylinders of 33 x 8 sectors of 256 bytes (40 MB). The
# IPL sector ends with 55AAh; the partition table (sector 1) has one entry:
# DOS (mid A0h, sid 91h), cylinders 1 to 614, named MS-DOS.
sector=256 sectors=33 heads=8 cylinders=615
cylinder_bytes=$((sector * sectors * heads))
volume=$tmp/volume.img
volume_sectors=$(((cylinders - 1) * cylinder_bytes / 1024))
mformat -N 19960302 -i "$volume" -C -T "$volume_sectors" -M 1024 -S 3 -c 2 -h "$heads" -s "$sectors" ::
mmd -i "$volume" ::NIFTY
mmd -i "$volume" ::SECOND
mcopy -i "$volume" "$top/examples/TELFEE.TEL" ::NIFTY/TELFEE.TEL
mcopy -i "$volume" "$top/examples/second-member/TELFEE.TEL" ::SECOND/TELFEE.TEL
{
  container_header 0 $((cylinders * cylinder_bytes)) "$sector" "$sectors" "$heads"
  zeros 254; printf '\x55\xaa'
  printf '\xa0\x91\x00\x00'; printf '\x00\x00'; le16 1; printf '\x00\x00'; le16 1
  printf '\x00\x00'; le16 $((cylinders - 1)); printf 'MS-DOS          '
  zeros $((cylinder_bytes - 256 - 32))
  cat "$volume"
} > "$out/disk.hdi"
echo "made $out/floppy.hdm floppy.fdi floppy.d88 disk.hdi" >&2
