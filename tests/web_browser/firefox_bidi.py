"""Headless Firefox ESR spoken to over WebDriver BiDi (its own remote protocol, no driver
program): a fresh profile, one browsing context, commands answered in order."""

import asyncio
import json
import os
import shutil
import socket
import subprocess
import tempfile

import websockets


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class BidiError(Exception):
    pass


class FirefoxBidi:
    async def start(self):
        self.folder = tempfile.mkdtemp(prefix="monit12-firefox-")
        port = free_port()
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", self.folder,
             f"--remote-debugging-port={port}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = await self._connect(f"ws://127.0.0.1:{port}/session")
        self.next_id = 0
        await self.command("session.new", {"capabilities": {}})
        tree = await self.command("browsingContext.getTree", {})
        self.context = tree["contexts"][0]["context"]
        return self

    async def _connect(self, url):
        for _ in range(300):
            if self.process.poll() is not None:
                raise BidiError(f"Firefox ended with status {self.process.returncode}")
            try:
                return await websockets.connect(url, max_size=None)
            except OSError:
                await asyncio.sleep(0.1)
        raise BidiError(f"Firefox does not answer on {url}")

    async def close(self):
        try:
            await self.command("browser.close", {})
        except (BidiError, websockets.ConnectionClosed):
            pass
        await self.socket.close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    async def command(self, method, params):
        """Sends one command and returns its result, passing over the events in between."""
        self.next_id += 1
        await self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            answer = json.loads(await self.socket.recv())
            if answer.get("id") != self.next_id:
                continue
            if answer.get("type") == "error":
                raise BidiError(f"{method}: {answer['error']}: {answer.get('message')}")
            return answer["result"]

    async def navigate(self, url):
        await self.command("browsingContext.navigate",
                           {"context": self.context, "url": url, "wait": "complete"})

    async def evaluate(self, expression):
        """The value of a script expression (awaited if it is a promise), as BiDi serialises it."""
        result = await self.command("script.evaluate", {
            "expression": expression, "target": {"context": self.context},
            "awaitPromise": True, "resultOwnership": "root"})
        if result["type"] == "exception":
            raise BidiError(f"{expression}: {result['exceptionDetails']['text']}")
        return result["result"]

    async def value(self, expression):
        return plain(await self.evaluate(expression))

    async def set_files(self, selector, paths):
        element = await self.evaluate(f"document.querySelector({json.dumps(selector)})")
        await self.command("input.setFiles", {
            "context": self.context, "element": {"sharedId": element["sharedId"]},
            "files": [os.path.abspath(path) for path in paths]})


def plain(remote):
    """A BiDi remote value as Python: primitives, arrays and plain objects."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [plain(item) for item in remote.get("value", [])]
    if kind == "object":
        return {key: plain(item) for key, item in remote.get("value", [])}
    return remote.get("value")
