// A service worker that fetches whatever its page names.
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('message', (event) => {
  fetch(event.data, {mode: 'no-cors'}).catch(() => {});
});
