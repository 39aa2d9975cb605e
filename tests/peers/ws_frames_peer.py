#!/usr/bin/python3
"""WebSocket peer of the net test tier that shows the frames a client sends (standard library only:
it reads the wire itself, where a WebSocket library would hand over whole messages).

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. For every complete
message the client sends, it answers with one text message describing the frames that carried it:
"<opcode>:<fin>:<length>" per frame, separated by spaces, then " sha1=<hex digest of the whole
payload>"; a frame that arrived unmasked adds " unmasked". A close is answered with a close, a ping
with a pong. Runs until its standard input closes (lifetime.py).
"""
import argparse
import asyncio
import base64
import hashlib
import struct

import lifetime

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


async def read_frame(reader):
    head = await reader.readexactly(2)
    fin = head[0] >> 7
    opcode = head[0] & 0x0F
    masked = head[1] >> 7
    length = head[1] & 0x7F
    if length == 126:
        length = struct.unpack("!H", await reader.readexactly(2))[0]
    elif length == 127:
        length = struct.unpack("!Q", await reader.readexactly(8))[0]
    mask = await reader.readexactly(4) if masked else b"\0\0\0\0"
    data = await reader.readexactly(length)
    if length:
        key = (mask * (length // 4 + 1))[:length]
        data = (int.from_bytes(data, "big") ^ int.from_bytes(key, "big")).to_bytes(length, "big")
    return fin, opcode, masked, data


def frame(opcode, payload):
    head = bytes([0x80 | opcode])
    if len(payload) < 126:
        head += bytes([len(payload)])
    elif len(payload) < 65536:
        head += bytes([126]) + struct.pack("!H", len(payload))
    else:
        head += bytes([127]) + struct.pack("!Q", len(payload))
    return head + payload


async def handler(reader, writer):
    try:
        request = await reader.readuntil(b"\r\n\r\n")
        headers = {}
        for line in request.decode("latin-1").split("\r\n")[1:]:
            if ":" in line:
                name, value = line.split(":", 1)
                headers[name.strip().lower()] = value.strip()
        accept = base64.b64encode(hashlib.sha1(headers["sec-websocket-key"].encode() + GUID).digest())
        answer = (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Accept: " + accept + b"\r\n")
        if "sec-websocket-protocol" in headers:
            answer += b"Sec-WebSocket-Protocol: " + headers["sec-websocket-protocol"].split(",")[0].strip().encode() + b"\r\n"
        writer.write(answer + b"\r\n")
        await writer.drain()

        frames, payload, unmasked = [], b"", False
        while True:
            fin, opcode, masked, data = await read_frame(reader)
            if opcode == 8:
                writer.write(frame(8, data[:2]))
                await writer.drain()
                break
            if opcode == 9:
                writer.write(frame(10, data))
                await writer.drain()
                continue
            if opcode == 10:
                continue
            frames.append("%d:%d:%d" % (opcode, fin, len(data)))
            payload += data
            unmasked = unmasked or not masked
            if fin:
                report = " ".join(frames) + " sha1=" + hashlib.sha1(payload).hexdigest()
                if unmasked:
                    report += " unmasked"
                writer.write(frame(1, report.encode()))
                await writer.drain()
                frames, payload, unmasked = [], b"", False
    except (asyncio.IncompleteReadError, ConnectionError, KeyError, asyncio.LimitOverrunError):
        pass
    finally:
        writer.close()


async def main():
    parser = argparse.ArgumentParser()
    args = parser.parse_args()
    server = await asyncio.start_server(handler, "127.0.0.1", 0)
    lifetime.end_with_input()
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


asyncio.run(main())
