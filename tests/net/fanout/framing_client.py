#!/usr/bin/env python3
"""A client of the broadcast server in another language, speaking only the
documented framing: every message is a 4-byte little-endian length followed
by that many bytes (at most 16 MiB).

    framing_client.py tcp HOST PORT COUNT
    framing_client.py pipe SOCKET_PATH COUNT

Connects, sends one message "python" and reads the server's answer to it
(the server's handleClient greets each client), then reads COUNT broadcasts. Each
broadcast carries a decimal sequence number; the numbers must follow each
other without a gap. Prints "OK <first> <last>" and exits 0, else exits 1.
"""
import socket
import struct
import sys

MAX_LENGTH = 16 * 1024 * 1024


def read_exactly(sock, size):
    data = bytearray()
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise EOFError("link closed")
        data += chunk
    return bytes(data)


def read_message(sock):
    (length,) = struct.unpack("<I", read_exactly(sock, 4))
    if length > MAX_LENGTH:
        raise ValueError("message over the limit")
    return read_exactly(sock, length)


def write_message(sock, body):
    sock.sendall(struct.pack("<I", len(body)) + body)


def main(argv):
    if argv[1] == "tcp":
        sock = socket.create_connection((argv[2], int(argv[3])), timeout=60)
        count = int(argv[4])
    else:
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.settimeout(60)
        sock.connect(argv[2])
        count = int(argv[3])
    write_message(sock, b"python")
    answer = read_message(sock)
    if answer != b"hello python":
        print("unexpected answer %r" % answer)
        return 1
    first = previous = None
    for _ in range(count):
        number = int(read_message(sock).decode("ascii"))
        if previous is not None and number != previous + 1:
            print("gap after %d: %d" % (previous, number))
            return 1
        if first is None:
            first = number
        previous = number
    sock.close()
    print("OK %d %d" % (first, previous))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
