// The page's service worker: it gives every response from the page's own
// origin the headers that make the page cross-origin isolated, which a
// plain static host does not send. Only an isolated page has the shared
// memory a program's Worker waits on for its input. It changes nothing
// else: the request goes to the host (and the browser's cache) as it came.
const isolation = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
// Responses that may not have a body.
const bodiless = new Set([101, 103, 204, 205, 304]);

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(event.request).then(isolated));
});

function isolated(response) {
  // A redirect a navigation follows itself, and an opaque answer, go as they are.
  if (response.type === 'opaqueredirect' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(isolation)) headers.set(name, value);
  return new Response(bodiless.has(response.status) ? null : response.body,
    { status: response.status, statusText: response.statusText, headers });
}
