#!/usr/bin/python3
"""A TCP relay on loopback that delays every byte by a fixed time each way, as a slow
satellite or GPRS link does (the kernel here has no netem). Prints its port, then relays
to the target until killed.

  delay_relay.py TARGET_PORT [DELAY_MS] [TURNS_FILE]   (default 100 ms each way)

With TURNS_FILE, every turn of a conversation (the client speaking again after the server has
answered, however many commands it sends at once) appends a line to it: the connection's
number, a tab and the first line the client sent, so a benchmark can count round trips.
"""
import asyncio
import sys


class Turns:
    """Who spoke last on one connection, and the file the client's turns are logged to."""
    count = 0

    def __init__(self, path):
        Turns.count += 1
        self.connection, self.path, self.client_spoke_last = Turns.count, path, False

    def heard(self, from_client, data):
        if from_client and not self.client_spoke_last and self.path:
            line = data.split(b"\r\n", 1)[0][:60].decode("latin-1")
            with open(self.path, "a") as log:
                log.write("%d\t%s\n" % (self.connection, line))
        self.client_spoke_last = from_client


async def pump(reader, writer, delay, turns=None, from_client=False):
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - asyncio.get_running_loop().time()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                writer.close()
                return
            writer.write(data)
            await writer.drain()

    sender = asyncio.create_task(deliver())
    while True:
        data = await reader.read(65536)
        if data and turns:
            turns.heard(from_client, data)
        queue.put_nowait((asyncio.get_running_loop().time() + delay, data or None))
        if not data:
            break
    await sender


async def main():
    target, delay = int(sys.argv[1]), (int(sys.argv[2]) if len(sys.argv) > 2 else 100) / 1000.0
    turns_path = sys.argv[3] if len(sys.argv) > 3 else None

    async def handle(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        turns = Turns(turns_path)
        await asyncio.gather(pump(client_reader, server_writer, delay, turns, True),
                             pump(server_reader, client_writer, delay, turns, False), return_exceptions=True)

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
