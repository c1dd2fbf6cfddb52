import math, struct, wave, sys
RATE = 44100
def write(path, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s)) * 32000)) for s in samples))
def env(t, attack, decay):
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-t / decay)
def glass():  # a soft bell: two partials, long tail
    n = int(RATE * 0.9); out = []
    for i in range(n):
        t = i / RATE
        s = 0.55 * math.sin(2*math.pi*1318.5*t) + 0.25 * math.sin(2*math.pi*1975.5*t) + 0.12 * math.sin(2*math.pi*2637*t)
        out.append(0.8 * s * env(t, 0.004, 0.22))
    return out
def tink():  # a short high ping
    n = int(RATE * 0.25); out = []
    for i in range(n):
        t = i / RATE
        s = 0.7 * math.sin(2*math.pi*2093*t) + 0.2 * math.sin(2*math.pi*4186*t)
        out.append(0.8 * s * env(t, 0.002, 0.05))
    return out
def pop():  # a quick falling blip
    n = int(RATE * 0.09); out = []; phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 900 - 5000 * t
        phase += 2*math.pi*f/RATE
        out.append(0.9 * math.sin(phase) * env(t, 0.002, 0.025))
    return out
d = sys.argv[1]
write(d + '/Glass.wav', glass()); write(d + '/Tink.wav', tink()); write(d + '/Pop.wav', pop())
