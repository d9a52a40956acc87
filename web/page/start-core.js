// The core compiles while the rest of the page loads.
window.monit12CoreReady = Monit12Core();
