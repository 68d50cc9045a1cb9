// Run in the page (page.evaluate): what sticks out of the content area at the
// current window size, as readable lines; none when the layout holds.
export function layoutFaults() {
  const faults = [];
  const main = document.querySelector('main');
  if (main.scrollWidth > main.clientWidth) faults.push(`the content area scrolls sideways (${main.scrollWidth} > ${main.clientWidth})`);
  const edge = main.getBoundingClientRect().right;
  for (const element of main.querySelectorAll('section *')) {
    const box = element.getBoundingClientRect();
    if (box.width > 0 && box.right > edge + 0.5) faults.push(`${element.tagName} "${element.textContent.slice(0, 30)}" ends at ${box.right} past ${edge}`);
  }
  return faults;
}
