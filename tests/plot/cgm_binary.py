"""The elements of a binary CGM, read by the standard's binary encoding:
each element a 16-bit head (class, id, parameter length), a long form for
parameter lists of 31 bytes or more, partitions joined; shared by the export
oracles."""

import struct


def elements(data):
    """The (class, id, parameter bytes) of the elements in `data`, and how
    many bytes are left after the last element (0 when the elements fill
    the file; below 0 when the last one runs past its end)."""
    at, elems = 0, []
    while at + 2 <= len(data):
        head = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        cls, eid, n = head >> 12, (head >> 5) & 0x7F, head & 0x1F
        params = b""
        if n < 31:
            params = data[at:at + n]
            at += n + (n & 1)
        else:
            more = True
            while more and at + 2 <= len(data):
                word = struct.unpack(">H", data[at:at + 2])[0]
                at += 2
                more, n = bool(word & 0x8000), word & 0x7FFF
                params += data[at:at + n]
                at += n + (n & 1)
        elems.append((cls, eid, params))
    return elems, len(data) - at
