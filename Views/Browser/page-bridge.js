// The element picker and the flow recorder of a browser page. This runs in
// a script world of its own (not the page's): it shares the page's document
// but none of its globals, so the page's scripts can neither call it nor
// reach the channel it reports through. Only events the person really made
// (isTrusted) count: a click the page fakes picks and records nothing.
// Texts are cut in UTF-16 code units, as the messages' limits are.
(function () {
    "use strict";
    if (window.__varnel)
        return;

    var channel = null;
    var waiting = [];
    function send(message) {
        if (channel) {
            try {
                channel.objects.varnel.post(message);
            } catch (e) {
                // A page being torn down: the message is lost, nothing else.
            }
        } else if (waiting.length < 50) {
            waiting.push(message);
        }
    }
    if (typeof QWebChannel === "function" && typeof qt === "object" && qt.webChannelTransport) {
        new QWebChannel(qt.webChannelTransport, function (ready) {
            channel = ready;
            var early = waiting;
            waiting = [];
            early.forEach(send);
        });
    }

    function cut(text, limit) {
        text = String(text);
        return text.length > limit ? text.slice(0, limit) : text;
    }
    function visibleText(el) {
        var text = el.innerText || el.value || "";
        return String(text).trim();
    }

    function selector(el) {
        if (el.id)
            return "#" + CSS.escape(el.id);
        var parts = [];
        var node = el;
        while (node && node.nodeType === 1 && node !== document.documentElement && parts.length < 5) {
            var part = node.tagName.toLowerCase();
            var testId = node.getAttribute("data-testid");
            if (testId) {
                parts.unshift(part + "[data-testid=\"" + testId + "\"]");
                break;
            }
            if (node.id) {
                parts.unshift("#" + CSS.escape(node.id));
                break;
            }
            var classes = Array.prototype.filter.call(node.classList, function (name) {
                return !/^(css-|sc-|jsx-|svelte-)/.test(name);
            });
            classes.slice(0, 2).forEach(function (name) {
                part += "." + CSS.escape(name);
            });
            var parent = node.parentElement;
            if (parent) {
                var same = Array.prototype.filter.call(parent.children, function (child) {
                    return child.tagName === node.tagName;
                });
                if (same.length > 1)
                    part += ":nth-of-type(" + (same.indexOf(node) + 1) + ")";
            }
            parts.unshift(part);
            if (node === document.body)
                break;
            node = parent;
        }
        return parts.join(" > ");
    }

    var picking = false;
    var box = null;
    function move(event) {
        if (!event.isTrusted || !(event.target instanceof Element))
            return;
        if (!box) {
            box = document.createElement("div");
            box.style.cssText = "position:fixed;pointer-events:none;z-index:2147483647;border:2px solid #0A84FF;"
                + "background:rgba(10,132,255,.14);border-radius:5px;transition:all .07s ease-out;box-sizing:border-box";
            document.documentElement.appendChild(box);
        }
        var r = event.target.getBoundingClientRect();
        box.style.display = "block";
        box.style.left = r.left + "px";
        box.style.top = r.top + "px";
        box.style.width = r.width + "px";
        box.style.height = r.height + "px";
    }
    function click(event) {
        if (!event.isTrusted)
            return;
        event.preventDefault();
        event.stopImmediatePropagation();
        var el = event.target instanceof Element ? event.target : document.documentElement;
        var r = el.getBoundingClientRect();
        pick(false);
        send({
            t: "pick",
            selector: el === document.documentElement ? "" : selector(el),
            tag: el.tagName.toLowerCase(),
            text: cut(visibleText(el), 400),
            html: cut(el.outerHTML, 1500),
            x: r.left,
            y: r.top,
            w: r.width,
            h: r.height,
            url: location.href
        });
    }
    function key(event) {
        if (!event.isTrusted || event.key !== "Escape")
            return;
        pick(false);
        send({t: "pickCancel"});
    }
    function pick(on) {
        on = !!on;
        if (on === picking)
            return;
        picking = on;
        var change = on ? "addEventListener" : "removeEventListener";
        window[change]("mousemove", move, true);
        window[change]("click", click, true);
        window[change]("keydown", key, true);
        if (!on && box)
            box.style.display = "none";
        if (document.documentElement)
            document.documentElement.style.cursor = on ? "crosshair" : "";
    }

    // A field whose value is a secret (a password, a one-time code): what is
    // typed there is never recorded, nor shown as a clicked element's text.
    function secret(el) {
        if (!(el instanceof Element))
            return false;
        if (el.type === "password")
            return true;
        var complete = String(el.getAttribute("autocomplete") || "").toLowerCase();
        return /(^|\s)(current-password|new-password|one-time-code)(\s|$)/.test(complete);
    }

    var recording = false;
    var clickable = "a,button,[role=button],input[type=submit],input[type=button],input[type=checkbox],"
        + "input[type=radio],label,summary,select,[onclick]";
    document.addEventListener("click", function (event) {
        if (!recording || picking || !event.isTrusted || !(event.target instanceof Element))
            return;
        var el = (event.target.closest && event.target.closest(clickable)) || event.target;
        send({t: "rec", kind: "click", selector: selector(el), text: secret(el) ? "" : cut(visibleText(el), 80)});
    }, true);
    document.addEventListener("change", function (event) {
        var el = event.target;
        if (!recording || !event.isTrusted || !(el instanceof Element) || !("value" in el))
            return;
        if (el.type === "checkbox" || el.type === "radio")
            return;
        if (secret(el))
            send({t: "rec", kind: "type", selector: selector(el), secret: true});
        else
            send({t: "rec", kind: "type", selector: selector(el), value: cut(el.value, 500)});
    }, true);

    Object.defineProperty(window, "__varnel", {
        value: Object.freeze({
            pick: pick,
            record: function (on) {
                recording = !!on;
            }
        })
    });
})();
