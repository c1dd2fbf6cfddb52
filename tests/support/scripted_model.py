#!/usr/bin/env python3
"""The tests' scripted model: a model API on the loopback address that answers
from a script, so the real Claude Code and the real Codex run end to end in the
tests with no account and no network.

    scripted_model.py --port 0 --script rules.json [--port-file F] [--log F] [--dump F]

With --port 0 the system picks a free port. The port is printed as the first
line of standard output ("port N") and, with --port-file, written to that file
in one step (a reader never sees half of it). Point the agents at it with

    Claude Code: ANTHROPIC_BASE_URL=http://127.0.0.1:N  ANTHROPIC_API_KEY=<any key>
    Codex:       a home written by --codex-home (below), SCRIPTED_MODEL_KEY=<anything>

--log F appends one JSON line per request: its path, model, whether it streams,
the latest user message as the rules see it ("last_user") and the names of the
tools it offers. --dump F appends every request in full: method, path, headers,
body.

The script is JSON, {"rules": [RULE, ...]}. Each request is answered by the
first rule whose conditions all hold:

    "match": REGEX        searched in the latest user message; a tool's output
                          reads there as "tool_result: <output>"
    "first_user": REGEX   searched in the conversation's first user message
    "after_tool": BOOL    whether the latest user message carries a tool result
    "times": N            the rule answers at most N requests
    "delay": SECONDS      wait this long before answering
    "reply": [BLOCK, ...] what the model says, in order
    "rate_limits": {...}  Codex only: {"primary": {"used_percent", "window_minutes",
                          "resets_at"}, "secondary": {...}}, sent as the
                          x-codex-{primary,secondary}-* headers Codex reads

A BLOCK is {"text": "..."} or {"tool_use": {"name": "...", "input": ...}}, with
an optional "namespace" in the tool_use. When no rule holds, the model says
"ok". Every reply reports the same usage: 12 tokens in, 7 out.

Both APIs are served, streamed (server-sent events) or not:

  POST /v1/messages              the Messages API that Claude Code calls. A
                                 reply with a tool_use stops for "tool_use",
                                 otherwise for "end_turn".
  POST /v1/messages/count_tokens always 12 tokens.
  POST /v1/responses             the Responses API that Codex calls. A tool_use
                                 whose input is an object becomes a function
                                 call (arguments: the input as JSON); one whose
                                 input is a string becomes a call of a freeform
                                 tool such as apply_patch.
  GET, HEAD anything             an empty answer, so no side lookup fails.

What Codex sends needs reading with care. It puts context of its own among the
user's messages (a text that is one <tag>...</tag> element, or that begins
"# AGENTS.md instructions"): that is never the first user message, and is left
out of the latest one unless nothing else is there. The latest user message is
everything after the model's last output, so tool outputs count in it. The
interactive Codex also asks on the side for a title for the conversation (its
turn metadata says thread_source "thread_title"): that request would otherwise
take the rule meant for the first turn, since it quotes the prompt, so it never
reaches the rules and gets {"title": <first 36 characters of the prompt>}.

    scripted_model.py --codex-home HOME --port N --trust FOLDER [--trust FOLDER ...]
                      [--codex-setting 'KEY = VALUE' ...]

writes HOME/config.toml for Codex on the model at port N and exits: no
approvals asked, no updates, analytics, plugins or login shells, no retries,
each FOLDER trusted (its folder-trust prompt is then not shown), and the given
top-level settings (a notify program, say). It uses only Python's standard
library, as does the server.
"""

import argparse
import http.server
import itertools
import json
import os
import re
import socketserver
import sys
import threading
import time

USAGE_IN = 12
USAGE_OUT = 7


# ---- reading a conversation ------------------------------------------------

class Turn:
    """What the rules look at in one request."""

    def __init__(self, first, latest, after_tool):
        self.first = first
        self.latest = latest
        self.after_tool = after_tool


def _joined_text(parts):
    return " ".join(p.get("text", "") for p in parts if isinstance(p, dict))


def message_text(message):
    """The text of one Messages API message, with tool results spelled out."""
    content = message.get("content")
    if isinstance(content, str):
        return content
    pieces = []
    for block in content or []:
        if not isinstance(block, dict):
            continue
        if block.get("type") == "text":
            pieces.append(block.get("text", ""))
        elif block.get("type") == "tool_result":
            inner = block.get("content")
            if isinstance(inner, list):
                inner = _joined_text(inner)
            pieces.append("tool_result: %s" % (inner or ""))
    return "\n".join(pieces)


def messages_turn(request):
    users = [m for m in request.get("messages") or [] if isinstance(m, dict) and m.get("role") == "user"]
    first = message_text(users[0]) if users else ""
    latest = message_text(users[-1]) if users else ""
    return Turn(first, latest, "tool_result: " in latest)


# Codex's own context among the user's messages.
_CODEX_CONTEXT = re.compile(r"\s*(?:<([A-Za-z_][\w-]*)[\s>].*</\1>\s*|# AGENTS\.md instructions.*)\Z", re.S)
# Items only the model produces: the latest user message starts after the last one.
_MODEL_OUTPUT = {"function_call", "custom_tool_call", "local_shell_call", "reasoning", "web_search_call",
                 "tool_search_call", "image_generation_call"}


def _is_context(text):
    return bool(_CODEX_CONTEXT.match(text))


def item_text(item):
    """The text of one Responses API input item: a message or a tool's output."""
    kind = item.get("type", "message")
    if kind.endswith("_output"):
        output = item.get("output")
        if isinstance(output, dict):
            output = output.get("content", output)
        if isinstance(output, list):
            output = _joined_text(output)
        return "tool_result: %s" % (output if isinstance(output, str) else json.dumps(output))
    content = item.get("content")
    if isinstance(content, str):
        return content
    return "\n".join(p["text"] for p in content or [] if isinstance(p, dict) and "text" in p)


def responses_turn(request):
    items = request.get("input") or []
    if isinstance(items, str):
        items = [{"type": "message", "role": "user", "content": items}]
    items = [i for i in items if isinstance(i, dict)]

    def is_message(item, role):
        return item.get("type", "message") == "message" and item.get("role") == role

    own = [t for t in (item_text(i) for i in items if is_message(i, "user")) if not _is_context(t)]
    tail = []
    for item in reversed(items):
        if item.get("type", "message") in _MODEL_OUTPUT or is_message(item, "assistant"):
            break
        if item.get("type", "message") != "message" or is_message(item, "user"):
            tail.append(item)
    tail.reverse()
    texts = [item_text(i) for i in tail]
    latest = "\n".join([t for t in texts if not _is_context(t)] or texts)
    after_tool = any(i.get("type", "").endswith("_output") for i in tail)
    return Turn(own[0] if own else "", latest, after_tool)


def codex_title_prompt(headers, request):
    """The prompt when this is Codex's side request for a conversation title,
    else None."""
    metadata = headers.get("x-codex-turn-metadata") or \
        (request.get("client_metadata") or {}).get("x-codex-turn-metadata") or "{}"
    try:
        if json.loads(metadata).get("thread_source") != "thread_title":
            return None
    except (ValueError, AttributeError):
        return None
    return responses_turn(request).latest.split("User prompt:", 1)[-1].strip()


# ---- the script ------------------------------------------------------------

class Script:
    """The rules, how often each has answered, and the ids handed out. Requests
    arrive on several threads at once; one lock keeps the counts exact."""

    FALLBACK = {"reply": [{"text": "ok"}]}

    def __init__(self, path):
        self.rules = []
        if path:
            with open(path, encoding="utf-8") as f:
                self.rules = json.load(f).get("rules", [])
        self.answered = [0] * len(self.rules)
        self.lock = threading.Lock()
        self._ids = itertools.count(1)

    def next_id(self):
        with self.lock:
            return next(self._ids)

    def _holds(self, index, rule, turn):
        if "times" in rule and self.answered[index] >= rule["times"]:
            return False
        if "match" in rule and not re.search(rule["match"], turn.latest, re.S):
            return False
        if "first_user" in rule and not re.search(rule["first_user"], turn.first, re.S):
            return False
        return "after_tool" not in rule or bool(rule["after_tool"]) == turn.after_tool

    def answer(self, turn):
        with self.lock:
            for index, rule in enumerate(self.rules):
                if self._holds(index, rule, turn):
                    self.answered[index] += 1
                    return rule
        return self.FALLBACK


def _sse(events):
    return b"".join(("event: %s\ndata: %s\n\n" % (name, json.dumps(data))).encode() for name, data in events)


# ---- the Messages API (Claude Code) -----------------------------------------

def messages_reply(request, rule, script):
    """(content type, body) answering a Messages API request."""
    content = []
    for block in rule.get("reply", []):
        if "tool_use" in block:
            tool = block["tool_use"]
            content.append({"type": "tool_use", "id": "toolu_%04d" % script.next_id(), "name": tool["name"],
                            "input": tool.get("input", {})})
        else:
            content.append({"type": "text", "text": block.get("text", "")})
    stop = "tool_use" if any(b["type"] == "tool_use" for b in content) else "end_turn"
    message = {"id": "msg_%04d" % script.next_id(), "type": "message", "role": "assistant",
               "model": request.get("model", "scripted"), "stop_sequence": None}
    if not request.get("stream"):
        whole = dict(message, content=content, stop_reason=stop,
                     usage={"input_tokens": USAGE_IN, "output_tokens": USAGE_OUT})
        return "application/json", json.dumps(whole).encode()

    events = [("message_start", {"message": dict(message, content=[], stop_reason=None,
                                                 usage={"input_tokens": USAGE_IN, "output_tokens": 1})})]
    for index, block in enumerate(content):
        if block["type"] == "text":
            start = {"type": "text", "text": ""}
            delta = {"type": "text_delta", "text": block["text"]}
        else:
            start = dict(block, input={})
            delta = {"type": "input_json_delta", "partial_json": json.dumps(block["input"])}
        events += [("content_block_start", {"index": index, "content_block": start}),
                   ("content_block_delta", {"index": index, "delta": delta}),
                   ("content_block_stop", {"index": index})]
    events += [("message_delta", {"delta": {"stop_reason": stop, "stop_sequence": None},
                                  "usage": {"output_tokens": USAGE_OUT}}),
               ("message_stop", {})]
    # Each event's data names its own type, as the API's do.
    return "text/event-stream", _sse((name, dict(data, type=name)) for name, data in events)


# ---- the Responses API (Codex) ----------------------------------------------

def responses_items(rule, script):
    items = []
    for block in rule.get("reply", []):
        n = script.next_id()
        if "tool_use" not in block:
            items.append({"type": "message", "id": "msg_%04d" % n, "status": "completed", "role": "assistant",
                          "content": [{"type": "output_text", "text": block.get("text", ""), "annotations": []}]})
            continue
        tool = block["tool_use"]
        given = tool.get("input", {})
        if isinstance(given, str):
            item = {"type": "custom_tool_call", "id": "ctc_%04d" % n, "input": given}
        else:
            item = {"type": "function_call", "id": "fc_%04d" % n, "arguments": json.dumps(given)}
        item.update(status="completed", call_id="call_%04d" % n, name=tool["name"])
        if tool.get("namespace"):
            item["namespace"] = tool["namespace"]
        items.append(item)
    return items


def _item_events(index, item):
    """The events that stream one output item, from added to done."""
    at = {"item_id": item["id"], "output_index": index}
    if item["type"] == "message":
        text = item["content"][0]["text"]
        part = {"type": "output_text", "text": "", "annotations": []}
        part_at = dict(at, content_index=0)
        middle = [("response.content_part.added", dict(part_at, part=part)),
                  ("response.output_text.delta", dict(part_at, delta=text)),
                  ("response.output_text.done", dict(part_at, text=text)),
                  ("response.content_part.done", dict(part_at, part=dict(part, text=text)))]
        empty = {"content": []}
    elif item["type"] == "function_call":
        middle = [("response.function_call_arguments.delta", dict(at, delta=item["arguments"])),
                  ("response.function_call_arguments.done", dict(at, arguments=item["arguments"]))]
        empty = {"arguments": ""}
    else:
        middle = [("response.custom_tool_call_input.delta", dict(at, delta=item["input"])),
                  ("response.custom_tool_call_input.done", dict(at, input=item["input"]))]
        empty = {"input": ""}
    return ([("response.output_item.added", {"output_index": index, "item": dict(item, status="in_progress", **empty)})]
            + middle + [("response.output_item.done", {"output_index": index, "item": item})])


def responses_reply(request, rule, script):
    """(content type, body) answering a Responses API request."""
    items = responses_items(rule, script)
    started = {"id": "resp_%04d" % script.next_id(), "object": "response", "created_at": int(time.time()),
               "model": request.get("model", "scripted"), "status": "in_progress", "output": [], "usage": None}
    usage = {"input_tokens": USAGE_IN, "input_tokens_details": {"cached_tokens": 0},
             "output_tokens": USAGE_OUT, "output_tokens_details": {"reasoning_tokens": 0},
             "total_tokens": USAGE_IN + USAGE_OUT}
    completed = dict(started, status="completed", output=items, usage=usage)
    if not request.get("stream"):
        return "application/json", json.dumps(completed).encode()
    events = [("response.created", {"response": started}), ("response.in_progress", {"response": started})]
    for index, item in enumerate(items):
        events += _item_events(index, item)
    events.append(("response.completed", {"response": completed}))
    # This API numbers its events and names each one's type in its data.
    return "text/event-stream", _sse((name, dict(data, type=name, sequence_number=k))
                                     for k, (name, data) in enumerate(events))


def rate_limit_headers(rule):
    headers = []
    for window in ("primary", "secondary"):
        given = (rule.get("rate_limits") or {}).get(window) or {}
        for key, suffix in (("used_percent", "used-percent"), ("window_minutes", "window-minutes"),
                            ("resets_at", "reset-at")):
            if key in given:
                headers.append(("x-codex-%s-%s" % (window, suffix), str(given[key])))
    return headers


# ---- the server ---------------------------------------------------------------

class Records:
    """The optional request log and full dump, written a line at a time."""

    def __init__(self, log_path, dump_path):
        self.log = open(log_path, "a", encoding="utf-8") if log_path else None
        self.dump = open(dump_path, "a", encoding="utf-8") if dump_path else None
        self.lock = threading.Lock()

    @staticmethod
    def _write(f, entry):
        f.write(json.dumps(entry) + "\n")
        f.flush()

    def request(self, handler, raw):
        if self.dump:
            with self.lock:
                self._write(self.dump, {"method": handler.command, "path": handler.path,
                                        "headers": dict(handler.headers), "body": raw.decode("utf-8", "replace")})

    def turn(self, path, request, turn):
        if self.log:
            tools = [t.get("name") or t.get("type") for t in request.get("tools") or [] if isinstance(t, dict)]
            with self.lock:
                self._write(self.log, {"path": path, "model": request.get("model"), "stream": request.get("stream"),
                                       "last_user": turn.latest, "tools": tools})


class Handler(http.server.BaseHTTPRequestHandler):
    # Keep-alive, as the agents' HTTP clients expect; every answer has a length.
    protocol_version = "HTTP/1.1"
    script = None
    records = None

    def log_message(self, *args):
        pass

    def _send(self, status, body, content_type="application/json", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("content-type", content_type)
        self.send_header("content-length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        self.records.request(self, b"")
        self._send(200, b"{}")

    def do_HEAD(self):
        self.records.request(self, b"")
        self._send(200, b"")

    def do_POST(self):
        raw = self.rfile.read(int(self.headers.get("content-length") or 0))
        self.records.request(self, raw)
        try:
            request = json.loads(raw)
            if not isinstance(request, dict):
                raise ValueError("not an object")
        except ValueError:
            return self._send(400, b'{"type":"error","error":{"type":"invalid_request_error","message":"bad json"}}')

        path = self.path.split("?", 1)[0].rstrip("/")
        codex = path.endswith("/responses")
        turn = responses_turn(request) if codex else messages_turn(request)
        self.records.turn(self.path, request, turn)
        if path.endswith("/count_tokens"):
            return self._send(200, json.dumps({"input_tokens": USAGE_IN}).encode())

        title = codex_title_prompt(self.headers, request) if codex else None
        if title is not None:
            rule = {"reply": [{"text": json.dumps({"title": title[:36] or "ok"})}]}
        else:
            rule = self.script.answer(turn)
        if rule.get("delay"):
            time.sleep(float(rule["delay"]))
        if codex:
            content_type, body = responses_reply(request, rule, self.script)
            return self._send(200, body, content_type, rate_limit_headers(rule))
        content_type, body = messages_reply(request, rule, self.script)
        self._send(200, body, content_type)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # An agent that hangs up mid-answer (it was stopped) is no fault here.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def write_port_file(path, port):
    with open(path + ".tmp", "w") as f:
        f.write(str(port))
    os.replace(path + ".tmp", path)


# ---- a home for Codex ----------------------------------------------------------

def _toml_string(text):
    # A JSON string is a valid TOML basic string for any text.
    return json.dumps(text, ensure_ascii=False)


def codex_config(port, trusted=(), settings=()):
    """The text of a config.toml that keeps Codex on the scripted model and
    off the network."""
    lines = [
        # A model of Codex's own catalogue: it is offered apply_patch.
        'model = "gpt-5.5"',
        'model_provider = "scripted"',
        'approval_policy = "never"',
        'sandbox_mode = "danger-full-access"',
        'check_for_update_on_startup = false',
        # Commands run with bash -c, not through a slow login shell.
        'allow_login_shell = false',
        # Top-level keys must come before the first table.
        *settings,
        '',
        '[model_providers.scripted]',
        'name = "scripted"',
        'base_url = "http://127.0.0.1:%d/v1"' % int(port),
        'env_key = "SCRIPTED_MODEL_KEY"',
        'wire_api = "responses"',
        'request_max_retries = 0',
        'stream_max_retries = 0',
        '',
        '[analytics]',
        'enabled = false',
        '',
        '[features]',
        'plugins = false',             # would list a plugins repository over the network
        'shell_snapshot = false',      # would start a login shell
        'daemon_auto_start = false',   # would copy the program and leave processes behind
        'daemon_updates = false',
        'unbounded_connection_retries = false',
        '',
        '[tools.update_plan]',
        'enabled = true',
        '',
        # Skips the interactive program's announcement of a newer model.
        '[notice.model_migrations]',
        '"gpt-5.5" = "gpt-6-sol"',
    ]
    seen = set()
    for folder in trusted:
        for path in (os.path.abspath(folder), os.path.realpath(folder)):
            if path not in seen:
                seen.add(path)
                lines += ['', '[projects.%s]' % _toml_string(path), 'trust_level = "trusted"']
    return "\n".join(lines) + "\n"


def write_codex_home(home, port, trusted=(), settings=()):
    """Writes HOME/config.toml (see codex_config) and answers its path."""
    os.makedirs(home, exist_ok=True)
    path = os.path.join(home, "config.toml")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(codex_config(port, trusted, settings))
    os.replace(path + ".tmp", path)
    return path


# ---- the command line -------------------------------------------------------------

def main(argv=None):
    parser = argparse.ArgumentParser(description="The tests' scripted model of the Claude Code and Codex APIs.",
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("--port", type=int, default=0, help="the port to listen on; 0 picks a free one")
    parser.add_argument("--script", help="the rules, as JSON")
    parser.add_argument("--port-file", help="where to write the port once listening")
    parser.add_argument("--log", help="append a line per request: path, model, latest user message, tools")
    parser.add_argument("--dump", help="append every request in full: method, path, headers, body")
    parser.add_argument("--codex-home", metavar="HOME", help="write HOME/config.toml for Codex on --port, then exit")
    parser.add_argument("--trust", action="append", default=[], metavar="FOLDER",
                        help="with --codex-home: a folder Codex trusts (repeatable)")
    parser.add_argument("--codex-setting", action="append", default=[], metavar="LINE",
                        help="with --codex-home: a top-level line of config.toml (repeatable)")
    args = parser.parse_args(argv)

    if args.codex_home:
        if not args.port:
            parser.error("--codex-home needs the model's --port")
        write_codex_home(args.codex_home, args.port, args.trust, args.codex_setting)
        return 0

    handler = type("ScriptedHandler", (Handler,), {"script": Script(args.script),
                                                   "records": Records(args.log, args.dump)})
    server = Server(("127.0.0.1", args.port), handler)
    port = server.server_address[1]
    print("port %d" % port, flush=True)
    if args.port_file:
        write_port_file(args.port_file, port)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
