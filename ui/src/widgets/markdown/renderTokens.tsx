// Markdown tokens to Preact elements, by hand: only the elements named here
// can come out, whatever the text holds, and nothing is ever read as markup.
import type { ComponentChild, JSX } from 'preact';
import { Address, ImageWords, SidewaysScroll, WebLink } from './MarkdownParts';
import { blockGap, MarkdownStyles } from './markdownStyles';
import type { Token } from './parseMarkdown';
import { webAddress } from './webAddress';

/** An element being gathered: the token that opened it and what it holds so far. */
interface Open {
  token: Token | null;
  children: ComponentChild[];
  /** The kind of the last block put into it, for the space above the next. */
  lastBlock: string | null;
}

const blockKind = (token: Token) => (token.type.startsWith('heading') ? 'heading' : token.tag);

/** The text of inline tokens without their formatting, as an image's description or a link's words. */
function plainText(tokens: readonly Token[] | null): string {
  if (tokens === null) return '';
  return tokens.map((token) => (token.type === 'softbreak' || token.type === 'hardbreak' ? '\n' : token.children ? plainText(token.children) : token.content)).join('');
}

/** How much of an address to show: a data address can carry a whole image, so only its kind shows. */
function shortAddress(address: string): string {
  if (!address.toLowerCase().startsWith('data:')) return address;
  const comma = address.indexOf(',');
  return comma === -1 || comma > 80 ? `${address.slice(0, 40)}…` : `${address.slice(0, comma + 1)}…`;
}

function attr(token: Token, name: string): string {
  const value = token.attrGet(name);
  return value === null ? '' : String(value);
}

/** A link's element: a web page opens through the host; any other address is words and the address, not a link. */
function linkElement(open: Token, children: ComponentChild[], words: string): ComponentChild {
  const href = attr(open, 'href');
  const page = webAddress(href);
  if (page === null) {
    return (
      <span data-plain-link>
        {children}
        {words !== href && <Address address={shortAddress(href)} />}
      </span>
    );
  }
  return (
    <WebLink address={page} shownAddress={webAddress(words.trim()) !== page}>
      {children}
    </WebLink>
  );
}

/** An image is never loaded: its description and address stand in for it. */
function imageElement(token: Token): ComponentChild {
  const src = attr(token, 'src');
  const description = plainText(token.children).trim();
  const words = <ImageWords description={description} />;
  const page = webAddress(src);
  if (page !== null) {
    return (
      <WebLink address={page} shownAddress>
        {words}
      </WebLink>
    );
  }
  return (
    <span data-image style={MarkdownStyles.image}>
      {words}
      <Address address={shortAddress(src)} />
    </span>
  );
}

function inlineElement(open: Token, children: ComponentChild[], words: string): ComponentChild {
  switch (open.type) {
    case 'strong_open':
      return <strong style={MarkdownStyles.strong}>{children}</strong>;
    case 'em_open':
      return <em>{children}</em>;
    case 's_open':
      return <s>{children}</s>;
    case 'link_open':
      return linkElement(open, children, words);
    default:
      return <>{children}</>;
  }
}

/** Inline tokens (a paragraph's, a cell's, a heading's) to their elements. */
export function renderInline(tokens: readonly Token[]): ComponentChild[] {
  const stack: Array<{ token: Token | null; children: ComponentChild[]; from: number }> = [{ token: null, children: [], from: 0 }];
  tokens.forEach((token, index) => {
    const top = stack[stack.length - 1];
    if (token.nesting === 1) {
      stack.push({ token, children: [], from: index + 1 });
      return;
    }
    if (token.nesting === -1) {
      if (stack.length === 1) return;
      const closed = stack.pop()!;
      const words = closed.token!.type === 'link_open' ? plainText(tokens.slice(closed.from, index)) : '';
      stack[stack.length - 1].children.push(inlineElement(closed.token!, closed.children, words));
      return;
    }
    switch (token.type) {
      case 'softbreak':
      case 'hardbreak':
        // A newline in a block that keeps line breaks: it shows, and copies, as one.
        top.children.push('\n');
        break;
      case 'code_inline':
        top.children.push(
          <code dir="auto" style={MarkdownStyles.inlineCode}>
            {token.content}
          </code>,
        );
        break;
      case 'image':
        top.children.push(imageElement(token));
        break;
      default:
        // Text, and raw HTML should any come: both only ever as text.
        top.children.push(token.content);
    }
  });
  // An element left open by a cut text closes with what it has.
  while (stack.length > 1) {
    const closed = stack.pop()!;
    stack[stack.length - 1].children.push(inlineElement(closed.token!, closed.children, ''));
  }
  return stack[0].children;
}

function alignOf(token: Token): string | null {
  const style = attr(token, 'style');
  const found = /text-align:(left|right|center)/.exec(style);
  return found === null ? null : found[1];
}

/** One block from its opening token and what it holds, `gap` above it. */
function blockElement(token: Token, children: ComponentChild[], gap: string | number): ComponentChild {
  const spaced: JSX.CSSProperties = { marginTop: gap };
  switch (token.type) {
    case 'paragraph_open':
      return (
        <p style={spaced}>
          {children}
        </p>
      );
    case 'heading_open': {
      const level = Number(token.tag.slice(1));
      const Heading = token.tag as 'h1';
      return (
        <Heading style={{ ...MarkdownStyles.heading(level), ...spaced }}>
          {children}
        </Heading>
      );
    }
    case 'bullet_list_open':
      return (
        <ul style={{ ...MarkdownStyles.list, ...spaced }}>
          {children}
        </ul>
      );
    case 'ordered_list_open': {
      const start = Number(token.attrGet('start') ?? 1);
      return (
        <ol start={Number.isSafeInteger(start) ? start : 1} style={{ ...MarkdownStyles.list, ...spaced }}>
          {children}
        </ol>
      );
    }
    case 'list_item_open':
      return (
        <li style={spaced}>
          {children}
        </li>
      );
    case 'blockquote_open':
      return (
        <blockquote style={{ ...MarkdownStyles.quote, ...spaced }}>
          {children}
        </blockquote>
      );
    case 'table_open':
      return (
        <SidewaysScroll name={(T) => T.t('markdown.table')} style={{ ...MarkdownStyles.tableBox, ...spaced }}>
          <table style={MarkdownStyles.table}>{children}</table>
        </SidewaysScroll>
      );
    case 'thead_open':
      return <thead>{children}</thead>;
    case 'tbody_open':
      return <tbody>{children}</tbody>;
    case 'tr_open':
      return <tr>{children}</tr>;
    case 'th_open':
      return (
        <th scope="col" style={MarkdownStyles.cell(true, alignOf(token))}>
          {children}
        </th>
      );
    case 'td_open':
      return (
        <td style={MarkdownStyles.cell(false, alignOf(token))}>
          {children}
        </td>
      );
    default:
      return <div style={spaced}>{children}</div>;
  }
}

function codeBlock(token: Token, gap: string | number): ComponentChild {
  const language = token.type === 'fence' ? token.info.trim().split(/\s+/)[0] : '';
  // The lines as they came, without the newline that ends the last one.
  const code = token.content.endsWith('\n') ? token.content.slice(0, -1) : token.content;
  return (
    <SidewaysScroll as="pre" name={(T) => (language === '' ? T.t('markdown.code') : T.t('markdown.codeIn', { language }))} style={{ ...MarkdownStyles.codeBlock, marginTop: gap }}>
      <code dir="ltr">{code}</code>
    </SidewaysScroll>
  );
}

/** Block tokens (markdown-it's stream) to the elements of the whole text. */
export function renderTokens(tokens: readonly Token[]): ComponentChild[] {
  const stack: Open[] = [{ token: null, children: [], lastBlock: null }];
  const put = (kind: string, make: (gap: string | number) => ComponentChild) => {
    const parent = stack[stack.length - 1];
    parent.children.push(make(blockGap(parent.lastBlock, parent.token === null ? null : parent.token.tag)));
    parent.lastBlock = kind;
  };
  for (const token of tokens) {
    if (token.nesting === 1) {
      stack.push({ token, children: [], lastBlock: null });
      continue;
    }
    if (token.nesting === -1) {
      if (stack.length === 1) continue;
      const closed = stack.pop()!;
      const opened = closed.token!;
      // A tight list's paragraphs are not drawn: their words sit in the item.
      if (opened.hidden) {
        const parent = stack[stack.length - 1];
        parent.children.push(...closed.children);
        parent.lastBlock = 'text';
      } else {
        put(blockKind(opened), (gap) => blockElement(opened, closed.children, gap));
      }
      continue;
    }
    switch (token.type) {
      case 'inline':
        // Each run of words is isolated and takes its direction from its first
        // strong letter, so a right-to-left line neither reorders nor is
        // reordered by the words around it.
        stack[stack.length - 1].children.push(<bdi data-service-text>{renderInline(token.children ?? [])}</bdi>);
        break;
      case 'fence':
      case 'code_block':
        put('code', (gap) => codeBlock(token, gap));
        break;
      case 'hr':
        put('hr', (gap) => <hr style={{ ...MarkdownStyles.rule, marginTop: gap }} />);
        break;
      default:
        // Raw HTML blocks, should any come, as text.
        if (token.content !== '') put('p', (gap) => <p style={{ marginTop: gap }}>{token.content}</p>);
    }
  }
  while (stack.length > 1) {
    const closed = stack.pop()!;
    put(blockKind(closed.token!), (gap) => blockElement(closed.token!, closed.children, gap));
  }
  return stack[0].children;
}
