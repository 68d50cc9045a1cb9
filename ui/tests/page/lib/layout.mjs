// Run in the page (page.evaluate): what sticks out of the content area at the
// current window size, as readable lines; none when the layout holds. What
// is wider than a box that scrolls sideways (a code block, a table) is that
// box's to show; the box itself must fit.
export function layoutFaults() {
  const faults = [];
  const main = document.querySelector('main');
  if (main.scrollWidth > main.clientWidth) faults.push(`the content area scrolls sideways (${main.scrollWidth} > ${main.clientWidth})`);
  const edge = main.getBoundingClientRect().right;
  const scrollsSideways = (element) => ['auto', 'scroll', 'hidden'].includes(getComputedStyle(element).overflowX);
  const insideScroller = (element) => {
    for (let up = element.parentElement; up && up !== main; up = up.parentElement) if (scrollsSideways(up)) return true;
    return false;
  };
  for (const element of main.querySelectorAll('section *')) {
    if (insideScroller(element)) continue;
    const box = element.getBoundingClientRect();
    if (box.width > 0 && box.right > edge + 0.5) faults.push(`${element.tagName} "${element.textContent.slice(0, 30)}" ends at ${box.right} past ${edge}`);
  }
  return faults;
}
