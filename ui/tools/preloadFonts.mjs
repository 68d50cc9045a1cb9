// The document asks for its fonts as it starts, beside its script, instead
// of once the style sheet has been applied to text: the first view's text
// is painted in its own face at once, not first in a fallback and again.
// Every face is local (embedded in the program), so asking for all of them
// costs next to nothing.
export function preloadFonts() {
  return {
    name: 'quorix-preload-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, { bundle }) {
        const fonts = Object.keys(bundle ?? {}).filter((file) => file.endsWith('.woff2')).sort();
        return fonts.map((file) => ({
          tag: 'link',
          attrs: { rel: 'preload', href: `/${file}`, as: 'font', type: 'font/woff2', crossorigin: '' },
          injectTo: 'head',
        }));
      },
    },
  };
}
