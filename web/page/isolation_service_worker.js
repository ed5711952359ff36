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

// Active at once: the page that installs it loads itself again, through it.
self.addEventListener('install', () => self.skipWaiting());

// Isolation is a property of documents and workers: only their responses
// need the headers. Every other file the browser fetches as it would
// without a service worker, with no detour through this one.
const isolatedKinds = new Set(['document', 'iframe', 'worker', 'sharedworker']);

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (!isolatedKinds.has(request.destination) || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(isolated));
});

function isolated(response) {
  // A redirect a navigation follows itself, and an opaque answer, go as they are.
  if (response.type === 'opaqueredirect' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(isolation)) headers.set(name, value);
  return new Response(bodiless.has(response.status) ? null : response.body,
    { status: response.status, statusText: response.statusText, headers });
}
