// The page: reads the chosen KESTRAVO.TXT with the statement's core (WebAssembly), shows its
// sheets, saves its PDF and prints it. Nothing leaves the page: the file is read in memory.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const timing = (window.monit12Timing = {});
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The last second the PDF's dates can hold: 9999-12-31T23:59:59.
  const kLastSecond = 253402300799;
  const kFontFamily = 'monit12 Liberation Sans';

  let core = null;
  let sheetCount = 0;
  let currentSheet = 0;
  let complete = true;
  let errorBox = '';
  let fileBytes = null;

  function setState(state) {
    document.body.dataset.state = state;
  }

  // ---- the core ----------------------------------------------------------------------------

  function bytesFromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Calls `use` with the bytes copied into the core's memory (a NUL after them), then frees them.
  function withCopies(list, use) {
    const addresses = list.map((bytes) => {
      const address = core._malloc(bytes.length + 1);
      core.HEAPU8.set(bytes, address);
      core.HEAPU8[address + bytes.length] = 0;
      return address;
    });
    try {
      return use(...addresses);
    } finally {
      addresses.forEach((address) => core._free(address));
    }
  }

  function resultBytes(address) {
    return core.HEAPU8.slice(address, address + core._monit12_result_size());
  }

  function resultText(address) {
    return decoder.decode(core.HEAPU8.subarray(address, address + core._monit12_result_size()));
  }

  // ---- separators --------------------------------------------------------------------------

  const browserLocale = navigator.language || 'it-IT';
  const separatorChoices = [
    ['it', 'it-IT', 'Italiano'],
    ['browser', browserLocale, 'Del browser (' + browserLocale + ')'],
    ['en', 'en-US', 'Inglese'],
    ['de', 'de-DE', 'Tedesco'],
    ['de-CH', 'de-CH', 'Svizzero tedesco'],
    ['fr', 'fr-FR', 'Francese'],
    ['es', 'es-ES', 'Spagnolo'],
    ['ar', 'ar-EG', 'Arabo'],
  ];

  function separatorsOf(locale) {
    const parts = new Intl.NumberFormat(locale, { useGrouping: true }).formatToParts(1234567.5);
    const part = (type) => (parts.find((p) => p.type === type) || { value: '' }).value;
    return { decimal: part('decimal') || '.', thousands: part('group') };
  }

  function sampleAmount(separators) {
    return ['1', '234', '567'].join(separators.thousands) + separators.decimal + '89';
  }

  function fillSeparatorChoices() {
    const select = $('separators');
    for (const [value, locale, name] of separatorChoices) {
      const option = document.createElement('option');
      option.value = value;
      option.textContent = name + ' (' + sampleAmount(separatorsOf(locale)) + ')';
      select.append(option);
    }
    const asked = params.get('separators');
    select.value = separatorChoices.some(([value]) => value === asked) ? asked : 'it';
  }

  function chosenSeparators() {
    const value = $('separators').value;
    return separatorsOf(separatorChoices.find(([v]) => v === value)[1]);
  }

  // The separators are printed: those the fonts cannot draw are refused, as by the program.
  function refusal(separators) {
    return withCopies([encoder.encode(separators.decimal), encoder.encode(separators.thousands)],
      (decimal, thousands) => resultText(core._monit12_check_separators(decimal, thousands)));
  }

  // ---- reading and showing -----------------------------------------------------------------

  function showError(text) {
    $('error-text').textContent = text;
    if (!$('error-box').open) $('error-box').showModal();
  }

  function readAndShow() {
    if (!core || !fileBytes) return;
    const separators = chosenSeparators();
    const refused = refusal(separators);
    $('refusal').textContent = refused;
    $('refusal').hidden = refused === '';
    if (refused) {
      clearSheets('Scegliere un\'altra impostazione dei numeri.');
      setState('refused');
      return;
    }
    const failure = withCopies(
      [fileBytes, encoder.encode(separators.decimal), encoder.encode(separators.thousands)],
      (data, decimal, thousands) =>
        resultText(core._monit12_read(data, fileBytes.length, decimal, thousands)));
    if (failure) {
      clearSheets('');
      showError(failure);
      setState('ready');
      return;
    }
    sheetCount = core._monit12_sheet_count();
    complete = core._monit12_complete() === 1;
    errorBox = resultText(core._monit12_error_box());
    const svgs = [];
    for (let i = 0; i < sheetCount; ++i)
      svgs.push('<div class="sheet-page">' + resultText(core._monit12_sheet_svg(i)) + '</div>');
    // Everything around the sheets is settled before they are put in: laying their text out
    // again costs more than the first time.
    $('notice').textContent = resultText(core._monit12_notice());
    $('notice').hidden = complete;
    enableCommands(true);
    applyZoom();
    $('sheets').innerHTML = svgs.join('');
    goToSheet(0);
    if (!complete) showError(errorBox);
    // Shown once the browser has painted them.
    requestAnimationFrame(() =>
      setTimeout(() => {
        timing.shownMs = performance.now();
        setState('shown');
      }, 0));
  }

  function clearSheets(text) {
    sheetCount = 0;
    $('sheets').innerHTML = '';
    $('notice').hidden = true;
    if (text) {
      const welcome = document.createElement('div');
      welcome.id = 'welcome';
      welcome.textContent = text;
      $('sheets').append(welcome);
    }
    enableCommands(false);
  }

  function enableCommands(on) {
    for (const id of ['zoom', 'zoom-in', 'zoom-out', 'pdf', 'print']) $(id).disabled = !on;
    updateSheetNumber();
  }

  async function chooseFile(file) {
    if (!file) return;
    timing.chosenMs = performance.now();
    $('file-name').textContent = file.name;
    $('file-name').title = file.name;
    try {
      fileBytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      fileBytes = null;
      clearSheets('');
      showError('Non riesco a leggere il file ' + file.name + ': ' + error.message);
      return;
    }
    readAndShow();
  }

  // ---- zoom and sheets ---------------------------------------------------------------------

  const kZoomSteps = ['50', '75', '100', '150', '200'];

  function applyZoom() {
    const value = $('zoom').value;
    const desk = $('sheets');
    const style = getComputedStyle(desk);
    const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    let width;
    if (value === 'width') {
      width = room + 'px';
    } else if (value === 'page') {
      const height = desk.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      width = Math.min(room, (height * 210) / 297) + 'px';
    } else {
      width = (210 * Number(value)) / 100 + 'mm';
    }
    document.documentElement.style.setProperty('--sheet-width', width);
  }

  function zoomStep(direction) {
    const shown = $('sheets').querySelector('svg.sheet');
    if (!shown) return;
    // From the shown size to the next step above or below it.
    const percent = (shown.getBoundingClientRect().width / ((210 / 25.4) * 96)) * 100;
    const steps = kZoomSteps.map(Number);
    const next = direction > 0 ? steps.find((s) => s > percent + 0.5) : steps.reverse().find((s) => s < percent - 0.5);
    if (next === undefined) return;
    $('zoom').value = String(next);
    applyZoom();
    goToSheet(currentSheet);
  }

  function goToSheet(sheet) {
    if (sheetCount === 0) return;
    currentSheet = Math.max(0, Math.min(sheetCount - 1, sheet));
    const page = $('sheets').children[currentSheet];
    $('sheets').scrollTop = page.offsetTop - $('sheets').offsetTop - 16;
    updateSheetNumber();
  }

  function updateSheetNumber() {
    $('sheet-number').textContent = 'Foglio ' + (sheetCount ? currentSheet + 1 : 0) + ' di ' + sheetCount;
    $('first').disabled = $('previous').disabled = sheetCount === 0 || currentSheet === 0;
    $('next').disabled = $('last').disabled = sheetCount === 0 || currentSheet === sheetCount - 1;
  }

  // The sheet whose page fills most of the desk's top half is the current one.
  function followScroll() {
    if (sheetCount === 0) return;
    const desk = $('sheets');
    const middle = desk.scrollTop + desk.clientHeight / 2 + desk.offsetTop;
    let shown = 0;
    [...desk.children].forEach((page, i) => {
      if (page.offsetTop <= middle) shown = i;
    });
    if (shown !== currentSheet) {
      currentSheet = shown;
      updateSheetNumber();
    }
  }

  // ---- PDF and print -----------------------------------------------------------------------

  function pdfTime() {
    const fixed = params.get('source_date_epoch');
    if (fixed === null) return Math.floor(Date.now() / 1000);
    if (!/^[0-9]+$/.test(fixed) || Number(fixed) > kLastSecond)
      throw new Error('Il parametro source_date_epoch vale \'' + fixed + '\', che non è un numero ' +
        'intero di secondi dal 1970 (da 0 a ' + kLastSecond + '): va corretto o tolto dall\'indirizzo.');
    return Number(fixed);
  }

  function pdfBytes() {
    const bytes = resultBytes(core._monit12_pdf(pdfTime()));
    if (bytes.length === 0) throw new Error('Il PDF non può essere scritto.');
    return bytes;
  }

  // An incomplete statement is saved or printed only when the user says so, as in the program.
  function confirmIfIncomplete(goOn) {
    if (complete) return Promise.resolve(true);
    $('confirm-text').textContent = 'Il prospetto è incompleto: ' + errorBox +
      '\n\nLe voci che il file non ha fornito mostrano i valori di esempio del modello.';
    $('confirm-go').textContent = goOn;
    const box = $('confirm-box');
    box.returnValue = 'cancel';
    box.showModal();
    $('confirm-cancel').focus();
    return new Promise((resolve) =>
      box.addEventListener('close', () => resolve(box.returnValue === 'go'), { once: true }));
  }

  async function downloadPdf() {
    if (!(await confirmIfIncomplete('Scarica PDF'))) return;
    let bytes;
    try {
      bytes = pdfBytes();
    } catch (error) {
      showError(error.message);
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
    link.download = resultText(core._monit12_pdf_file_name());
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function print() {
    if (await confirmIfIncomplete('Stampa')) window.print();
  }

  // ---- start ---------------------------------------------------------------------------------

  function wire() {
    $('file').addEventListener('change', () => {
      const file = $('file').files[0];
      // Emptied, so that choosing the same file again, changed since, reads it again.
      $('file').value = '';
      chooseFile(file);
    });
    $('separators').addEventListener('change', readAndShow);
    $('zoom').addEventListener('change', () => {
      applyZoom();
      goToSheet(currentSheet);
    });
    $('zoom-in').addEventListener('click', () => zoomStep(1));
    $('zoom-out').addEventListener('click', () => zoomStep(-1));
    $('first').addEventListener('click', () => goToSheet(0));
    $('previous').addEventListener('click', () => goToSheet(currentSheet - 1));
    $('next').addEventListener('click', () => goToSheet(currentSheet + 1));
    $('last').addEventListener('click', () => goToSheet(sheetCount - 1));
    $('pdf').addEventListener('click', downloadPdf);
    $('print').addEventListener('click', print);
    $('sheets').addEventListener('scroll', followScroll);
    window.addEventListener('resize', () => {
      if ($('zoom').value === 'width' || $('zoom').value === 'page') applyZoom();
    });
    document.addEventListener('keydown', (event) => {
      // The browser's own print key goes through the same question as "Stampa".
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'p' && sheetCount > 0) {
        event.preventDefault();
        print();
        return;
      }
      if (sheetCount === 0 || event.target.tagName === 'SELECT' || document.querySelector('dialog[open]')) return;
      const keys = { Home: () => goToSheet(0), End: () => goToSheet(sheetCount - 1),
        PageUp: () => goToSheet(currentSheet - 1), PageDown: () => goToSheet(currentSheet + 1),
        '+': () => zoomStep(1), '-': () => zoomStep(-1) };
      if (keys[event.key] && !event.ctrlKey && !event.altKey) {
        event.preventDefault();
        keys[event.key]();
      }
    });
    // A file dropped anywhere on the page is read as if chosen.
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      chooseFile(event.dataTransfer.files[0]);
    });
  }

  // The browser compiles the core's functions when they first run: laying out the empty form once,
  // and writing its PDF, before any file is chosen spares the user that wait when it is.
  function warmUp() {
    withCopies([new Uint8Array(0), encoder.encode(','), encoder.encode('.')],
      (data, decimal, thousands) => core._monit12_read(data, 0, decimal, thousands));
    for (let i = 0; i < core._monit12_sheet_count(); ++i) core._monit12_sheet_svg(i);
    core._monit12_pdf(0);
  }

  async function loadFonts(regular, bold) {
    const faces = [new FontFace(kFontFamily, regular, { weight: 'normal' }),
      new FontFace(kFontFamily, bold, { weight: 'bold' })];
    for (const face of faces) document.fonts.add(face);
    await Promise.all(faces.map((face) => face.load()));
  }

  async function start() {
    fillSeparatorChoices();
    const asked = params.get('zoom');
    if ([...$('zoom').options].some((o) => o.value === asked)) $('zoom').value = asked;
    wire();
    try {
      const regular = bytesFromBase64(window.monit12Fonts.regular);
      const bold = bytesFromBase64(window.monit12Fonts.bold);
      const [module] = await Promise.all([window.monit12CoreReady, loadFonts(regular, bold)]);
      core = module;
      const fontError = withCopies([regular, bold],
        (r, b) => resultText(core._monit12_set_fonts(r, regular.length, b, bold.length)));
      if (fontError) throw new Error(fontError);
      // After the page is ready, while the user picks the file.
      setTimeout(warmUp, 0);
    } catch (error) {
      $('welcome-text').textContent = 'La pagina non può funzionare in questo browser: ' + error.message;
      setState('failed');
      return;
    }
    timing.loadedMs = performance.now();
    $('welcome-text').textContent = 'Scegliere il file KESTRAVO.TXT con «Apri KESTRAVO.TXT», o trascinarlo qui.';
    setState('ready');
  }

  // For the benchmarks and the tests: the PDF of the shown statement, as the button saves it.
  window.monit12Page = { pdfBytes };

  start();
})();
